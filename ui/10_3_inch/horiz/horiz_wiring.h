#pragma once
// The HORIZON window behind the H button and the ANALYZE window behind its key (before the
// main screen is built).
void connect_horiz_windows();
// The horizontal family's part of the main screen (the ANALYZE key's window), filled whole.
struct horiz_screen_parts;
horiz_screen_parts horiz_main_screen_parts();
// The H button's toggle of the HORIZON window, filled whole.
struct HorizonWindowToggle;
HorizonWindowToggle horizon_window_links();
