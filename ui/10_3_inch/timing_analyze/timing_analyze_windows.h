#pragma once
// Puts the timing-analysis displays on the main screen: the result-list and information
// monitors after the bottom bar, and the totals overlay in the main waveform window while an
// analysis is on.
void connect_timing_analyze_windows();
