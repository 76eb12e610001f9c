#pragma once
// The channel markers of FFT channels follow the controller's display mode.
void connect_fft_main_screen();
