#pragma once
// Joins the search, mark and navigation windows to the main screen: the launcher entries, the
// count box on the main waveform window and the monitors of the event and mark lists.
void connect_search_windows();
