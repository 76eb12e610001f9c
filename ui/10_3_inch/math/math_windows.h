#pragma once
// The math channels' places in the main screen: the math family's parts of it (the toolbar's
// math and FFT applications, the FFT list monitor, the FFT hold reset of the position key), which
// open and close MATH_SET and FFT_SET (the waveform windows' settings requests are the math dock
// links', math_dock_program_links(); the tiles and the math key (48) of the bottom bar are the
// bottom bar's, bott_bar_program_links()).
void connect_math_windows();
// The math family's parts of the main screen, filled whole (connect_math_windows puts them in
// place).
struct math_screen_parts;
math_screen_parts math_main_screen_parts();
