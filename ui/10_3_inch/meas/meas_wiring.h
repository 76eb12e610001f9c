#pragma once
// Joins the measurement control to the parts on its sides that exist in the program: the math
// channels (type and expression unit) and the waveform windows' question about the
// measurement gate. The cursor control and the power analysis fill their own entries of
// meas_control_links() when they are connected.
void connect_measurement_links();

struct meas_dock_links;
// The waveform windows' question about the measurement gate, filled whole.
meas_dock_links meas_dock_program_links();
