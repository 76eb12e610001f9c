#pragma once
// The decode windows' place in the program: the event-list monitor on the main screen and the
// list classes it opens; the toggle of the DECODE settings window that the lists' settings
// button runs (empty until that window exists).
#include <functional>

std::function<void()>& decode_set_view_toggle();
// Registers the list classes and pages, has the main screen create the event-list monitor and
// the main waveform window the bus strips, and lets the BUS application open the DECODE window.
void connect_decode_windows();
// The decode family's parts of the main screen (the BUS application and the event-list monitor),
// filled whole (connect_decode_windows puts them in place).
struct decode_screen_parts;
decode_screen_parts decode_main_screen_parts();
