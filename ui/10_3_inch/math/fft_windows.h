#pragma once
// The FFT mark list windows that the FFT controller closes (the FFT application and list monitor
// are the math family's parts of the main screen, math_main_screen_parts(); the waveform windows'
// settings requests the math dock links', math_dock_program_links(); the FFT tiles the bottom
// bar's math links, math_bott_bar_program_links()).
#include "plugins/math/FftEngineLinks.h"

// The FFT channel's mark list window closes at the monitor's next pass (any thread).
void close_fft_mark_list_window(int id);

template <class Base = FftEngineLinks>
class WithMarkListFftEngineLinks : public Base {
public:
    void close_mark_list(int id) override {
        Base::close_mark_list(id);
        close_fft_mark_list_window(id);
    }
};
