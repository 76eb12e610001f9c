#pragma once
// The math channels' places in the main screen: the toolbar's math application and the
// waveform windows' settings requests, which open and close MATH_SET (the tiles and the math
// key (48) of the bottom bar are the bottom bar's, bott_bar_program_links()).
void connect_math_windows();
