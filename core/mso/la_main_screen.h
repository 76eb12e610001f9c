#pragma once
// The digital channels on the main screen: the main screen's trigger knob on a digital source
// moves that byte's threshold (the screen asks the digital channels' controller through its
// parts), and the channels are drawn over the analog waveform windows.
void connect_la_main_screen();
// The digital channels' overlay of the analog waveform windows, filled whole.
struct WaveOverlay;
WaveOverlay la_wave_overlay();
