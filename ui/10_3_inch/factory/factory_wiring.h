#pragma once
// Opens the factory calibration window from the service key sequence and the factory requests,
// and connects it to the ADC, FPGA, fan and remote factory state.
void connect_factory_cali();
// The window's one owner answers the utility's factory requests and the remote commands alike.
// The toggle takes "mtx_lvgl" itself; a remote command holds it already, which the recursive
// lock allows.
bool factory_cali_window_open();
void toggle_factory_cali_window();
// The utility settings' factory requests open and close the window through these.
struct UtilityFactoryWindowLinks;
UtilityFactoryWindowLinks factory_window_links();
// Factory mode's serial and orderly end, its default-setup steps, and the factory family's parts
// of the main screen.
void connect_factory_mode();
// The factory family's parts of the main screen (the calibration window of the key sequence, the
// remote flag, the calibration notices, the key test and the touch lock), filled whole
// (connect_factory_mode puts them in place).
struct factory_screen_parts;
factory_screen_parts factory_main_screen_parts();
// The factory calibration window's and factory mode's links and factory mode's default-setup
// steps, each filled whole (connect_factory_cali and connect_factory_mode put them in place).
struct FactoryCaliLinks;
FactoryCaliLinks factory_cali_program_links();
struct FactoryModeLinks;
FactoryModeLinks factory_mode_program_links();
struct default_setup_factory_steps;
default_setup_factory_steps factory_default_steps();
