#pragma once
// Opens the factory calibration window from the service key sequence and the factory requests,
// and connects it to the ADC, FPGA, fan and remote factory state.
void connect_factory_cali();
// The window's one owner answers the utility's factory requests and the remote commands alike.
// The toggle takes "mtx_lvgl" itself; a remote command holds it already, which the recursive
// lock allows.
bool factory_cali_window_open();
void toggle_factory_cali_window();
// Factory mode's serial and orderly end, its default-setup steps, the start-up calibration
// notices and the main screen's utility-option hooks (key test, touch lock, remote flag).
void connect_factory_mode();
// The factory calibration window's and factory mode's links and factory mode's default-setup
// steps, each filled whole (connect_factory_cali and connect_factory_mode put them in place).
struct FactoryCaliLinks;
FactoryCaliLinks factory_cali_program_links();
struct FactoryModeLinks;
FactoryModeLinks factory_mode_program_links();
struct default_setup_factory_steps;
default_setup_factory_steps factory_default_steps();
