#pragma once
// The playback speed indicator of the main waveform window, the XY window's maker and the drop
// lists' hold on a press inside them, each put in place whole; call once before the main screen
// is built.
void connect_main_screen_watchers();
// The source pickers follow the logic analyzer.
void connect_source_picker();

struct main_ui_dock_links;
// The playback speed indicator as the main waveform window's overlay, filled whole.
main_ui_dock_links main_ui_dock_program_links();
// The timebase mode watcher's maker of the XY waveform window, filled whole.
struct XyWindowFactory;
XyWindowFactory xy_window_links();
// The source pickers' links to the logic analyzer, filled whole (connect_source_picker puts them
// in place).
struct logic_analyzer_links;
logic_analyzer_links logic_analyzer_program_links();
