#include "ui/10_3_inch/math/fft_main_screen.h"

#include "plugins/math/FFTControl.h"
#include "ui/10_3_inch/dock/kel_ch_pos_label.h"

FftDisplayModeSource fft_display_mode_links() {
    return {
        .display_mode = [](int ch) {
            return fft_controller_exists() ? get_fft_controller()->get_fft_displaymode(ch) : 0;
        },
    };
}

void connect_fft_main_screen() { ch_pos_fft_display_mode() = fft_display_mode_links(); }
