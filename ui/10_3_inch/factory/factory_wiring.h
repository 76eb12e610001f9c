#pragma once
// Opens the factory calibration window from the service key sequence and the factory requests,
// and connects it to the ADC, FPGA, fan and remote factory state.
void connect_factory_cali();
// The window's one owner answers the utility's factory requests and the remote commands alike.
// The toggle takes "mtx_lvgl" itself; a remote command holds it already, which the recursive
// lock allows.
bool factory_cali_window_open();
void toggle_factory_cali_window();
// Factory mode's serial and orderly end, its default-setup steps, and the factory family's parts
// of the main screen.
void connect_factory_mode();
// The factory family's parts of the main screen (the calibration window of the key sequence, the
// remote flag, the calibration notices, the key test and the touch lock), filled whole
// (connect_factory_mode puts them in place).
struct factory_screen_parts;
factory_screen_parts factory_main_screen_parts();
