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
// Factory mode's serial and orderly end, its default-setup steps, the start-up calibration
// notices and the main screen's utility-option hooks (key test, touch lock, remote flag).
void connect_factory_mode();
