#pragma once
// The A summary button toggles the ACQUIRE window; its depth choice learns the current
// channel, the record now acquired and whether the timing analysis runs. Before the main
// screen is built.
void connect_acquire_window();
// The acquire family's part of the main screen (the A button's window), filled whole.
struct acquire_screen_parts;
acquire_screen_parts acquire_main_screen_parts();
