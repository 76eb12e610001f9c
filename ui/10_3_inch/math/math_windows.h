#pragma once
// The math channels' places in the main screen: the math family's parts of it (the toolbar's
// math and FFT applications, the FFT list monitor, the FFT hold reset of the position key), which
// open and close MATH_SET and FFT_SET (the waveform windows' settings requests are the math dock
// links', math_dock_program_links()), and the math and FFT tiles of the bottom bar with its
// math key (48).
void connect_math_windows();
// The math family's parts of the main screen, filled whole (connect_math_windows puts them in
// place).
struct math_screen_parts;
math_screen_parts math_main_screen_parts();
// The bottom bar's math and FFT tiles and its MATH_SET toggle, filled whole
// (connect_math_windows puts them in place).
struct bott_bar_math_links;
bott_bar_math_links math_bott_bar_program_links();
