#pragma once
// The help button of the measurement windows: the help viewer at a catalogue, through the
// window services' hook (empty until the help window exists; the button then does nothing).
void open_meas_help(const char* catalog);

inline constexpr const char* kMeasHelpCatalog = "MEASURE";
