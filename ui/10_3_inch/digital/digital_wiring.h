#pragma once
// The knob hand-over to the open DIGITAL_SET window and the digital channel indicator at the end
// of the bottom bar's tile strip.
void connect_digital_windows();

struct digital_dock_links;
// The main waveform window's questions to the DIGITAL_SET window, filled whole.
digital_dock_links digital_dock_program_links();

struct bott_bar_digital_links;
// The bottom bar's digital channel indicator, filled whole.
bott_bar_digital_links digital_bott_bar_program_links();
