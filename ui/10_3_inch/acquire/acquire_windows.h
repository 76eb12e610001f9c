#pragma once
// The A summary button toggles the ACQUIRE window; its depth choice learns the FFT's need and
// the record now acquired. Before the main screen is built.
void connect_acquire_window();
// The acquire family's part of the main screen (the A button's window), filled whole.
struct acquire_screen_parts;
acquire_screen_parts acquire_main_screen_parts();
// The ACQUIRE window's links, filled whole (connect_acquire_window puts them in place).
struct AcquireWindowLinks;
AcquireWindowLinks acquire_window_program_links();
