#include "fft_main_screen.h"

#include "FFTControl.h"
#include "fft_views.h"
#include "kel_ch_pos_label.h"
#include "main_screen_parts.h"

void connect_fft_main_screen() {
    get_main_screen_parts().clear_fft_hold = clear_fft_engine_hold;
    ch_pos_fft_display_mode() = [](int ch) {
        return fft_controller_exists() ? get_fft_controller()->get_fft_displaymode(ch) : 0;
    };
}
