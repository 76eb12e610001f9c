#pragma once
// Joins the measurement control to the parts on its sides that exist in the program: the math
// channels (type and expression unit) and the waveform windows' question about the
// measurement gate. The cursor control and the power analysis fill their own links of the
// measurement control (core/measure/meas_control_links.h) when they are connected.
void connect_measurement_links();
// The measurement control's math entries: the math channels' type and expression unit.
struct MeasMathLinks;
MeasMathLinks meas_math_program_links();
// The waveform windows' question about the measurement gate, filled whole.
struct meas_dock_links;
meas_dock_links meas_dock_program_links();
