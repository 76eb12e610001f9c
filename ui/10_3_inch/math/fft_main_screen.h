#pragma once
// The channel markers of FFT channels follow the controller's display mode.
void connect_fft_main_screen();
// The FFT channels' display mode for their markers, filled whole.
struct FftDisplayModeSource;
FftDisplayModeSource fft_display_mode_links();
