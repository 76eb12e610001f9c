#pragma once
// Puts the timing-analysis displays on the main screen: the result-list and information
// monitors after the bottom bar, and the totals overlay in the main waveform window while an
// analysis is on.
void connect_timing_analyze_windows();
// The timing analysis's part of the main screen (its monitors), filled whole.
struct timing_analyze_screen_parts;
timing_analyze_screen_parts timing_analyze_main_screen_parts();
// The ANALYZE window's timing-analysis entry, opening the timing-analysis window, filled whole.
struct TimingAnalyzeEntry;
TimingAnalyzeEntry timing_analyze_entry_links();

struct timing_analyze_dock_links;
// The main waveform window's totals overlay and its refresh on an analysis's start or stop,
// filled whole.
timing_analyze_dock_links timing_analyze_dock_program_links();
