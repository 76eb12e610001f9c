#pragma once
// Joins the search, mark and navigation windows to the main screen: the launcher entries, the
// count box on the main waveform window and the monitors of the event and mark lists.
void connect_search_windows();
// The search family's parts of the main screen (the launcher entries and the event and mark list
// monitors), filled whole (connect_search_windows puts them in place).
struct search_screen_parts;
search_screen_parts search_main_screen_parts();

struct search_dock_links;
// The count box as the main waveform window's overlay, filled whole.
search_dock_links search_dock_program_links();
