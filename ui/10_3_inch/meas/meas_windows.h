#pragma once
// Joins the measurement windows to the program: the toolbar's measurement application opens the
// measurement menu; the menu reaches the counter and voltmeter windows, the add window and the
// readout switches; the add window learns whether the digital channels are on and restarts a
// running scan through the acquisition thread's deferred actions; the power analysis's settings
// and cells, and the AUX output settings written back once.
void connect_meas_windows();
// The measurement windows' links, filled whole (connect_meas_windows puts them in place).
struct meas_app_links;
meas_app_links meas_app_program_links();
// The measurement family's parts of the main screen: the measurement, voltmeter and counter
// applications and the result monitor, filled whole (connect_meas_windows puts them in place).
struct meas_screen_parts;
meas_screen_parts meas_main_screen_parts();
