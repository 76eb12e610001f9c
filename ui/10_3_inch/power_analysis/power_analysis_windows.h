#pragma once
// Joins the power-analysis windows to the main screen: the window monitor among the monitors
// made before the bottom bar and the launcher's power-analysis entry.
void connect_power_analysis_windows();
// Those parts, filled whole.
struct power_analysis_screen_parts;
power_analysis_screen_parts power_analysis_main_screen_parts();

// What the measurement windows ask of the analysis (meas_app_program_links()): the settings
// window toggled from the trend window and the power items' result tiles; whether it is on and
// of which type, and its cells observed, for the add window's power tab.
class kel_obj;
void toggle_power_analysis_window();
bool power_analysis_switched_on();
int power_analysis_kind();
void bind_power_analysis_cells(kel_obj* observer);
