#pragma once
// The decode windows' place in the program: the event-list monitor on the main screen and the
// list classes it opens.

// Registers the list classes and pages, has the main screen create the event-list monitor, and
// lets the BUS application open the DECODE window (the bus strips of the main waveform window
// are connect_decode_bus_strips(), kel_decode_bus.h).
void connect_decode_windows();
// The decode family's parts of the main screen (the BUS application and the event-list monitor),
// filled whole (connect_decode_windows puts them in place).
struct decode_screen_parts;
decode_screen_parts decode_main_screen_parts();
