#pragma once
// Joins the measurement windows to the program: the toolbar's measurement application opens the
// measurement menu; the menu reaches the counter and voltmeter windows, the add window and the
// readout switches; the add window learns whether the digital channels are on and restarts a
// running scan through the acquisition thread's deferred actions. The power analysis fills its
// own entries of get_meas_app_links() when it is connected.
void connect_meas_windows();
