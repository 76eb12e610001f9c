#pragma once
// The self-running objects of the main screen: the timebase-mode watcher among the monitors
// before the bottom bar, and the playback speed indicator of the main waveform window. Appends
// to what other subsystems put in the same hooks; call once before the main screen is built.
void connect_main_screen_watchers();
// The source pickers follow the logic analyzer.
void connect_source_picker();
// The source pickers' links to the logic analyzer, filled whole (connect_source_picker puts them
// in place).
struct logic_analyzer_links;
logic_analyzer_links logic_analyzer_program_links();
