#pragma once
// The main screen's key dispatch reaches the FFT engines' hold reset.
void connect_fft_main_screen();
