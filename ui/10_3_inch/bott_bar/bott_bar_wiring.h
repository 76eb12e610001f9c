#pragma once
// Start-up wiring of the bottom bar, the status bar and the channel window into the main
// screen, the key dispatch, the remote pointer commands, the mouse and the features whose
// export folders follow the USB disk. Called before the main screen is built.
void connect_bottom_bar();
// The bottom and status bars' links, filled whole: the math, FFT and reference tiles, the
// digital indicator, the windows they open and the export folders (connect_bottom_bar puts
// them in place).
struct bott_bar_links;
bott_bar_links bott_bar_program_links();
// The remote pointer commands' status-bar pointer cells (connect_bottom_bar puts them in place).
struct scpi_pointer_services;
scpi_pointer_services scpi_pointer_program_services();
// The mouse reads' status-bar pointer cells (connect_bottom_bar puts them in place).
struct MousePositionSink;
MousePositionSink mouse_position_links();
// The bottom bar's parts of the main screen (the bar, its keys, the mouse position and wheel),
// filled whole (connect_bottom_bar puts them in place).
struct bott_bar_screen_parts;
bott_bar_screen_parts bott_bar_main_screen_parts();

// The markers and level lines of the main waveform window follow label, colour, unit, probe
// and invert changes of the analog channels at once (part of connect_bottom_bar).
class kel_main_dock_win;
void bind_main_window_channel_marks(kel_main_dock_win* win);
// That binding as the main waveform window's overlay, filled whole.
struct bott_bar_dock_links;
bott_bar_dock_links bott_bar_dock_program_links();
