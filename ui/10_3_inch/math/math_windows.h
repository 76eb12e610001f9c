#pragma once
// The math channels' places in the main screen: the toolbar's math application, which opens
// and closes MATH_SET (the waveform windows' settings requests are the math dock links',
// math_dock_program_links(); the tiles and the math key (48) of the bottom bar are the bottom
// bar's, bott_bar_program_links()).
void connect_math_windows();
