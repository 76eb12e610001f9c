#pragma once
// The main screen's key dispatch reaches the FFT engines' hold reset, and the channel
// markers of FFT channels follow the controller's display mode.
void connect_fft_main_screen();
