#include "ui/10_3_inch/math/fft_main_screen.h"

#include "plugins/math/FFTControl.h"
#include "plugins/math/fft_views.h"
#include "ui/10_3_inch/main_ui/kel_ch_pos_label.h"
#include "core/mso/main_screen_parts.h"

void connect_fft_main_screen() {
    get_main_screen_parts().clear_fft_hold = clear_fft_engine_hold;
    ch_pos_fft_display_mode() = [](int ch) {
        return fft_controller_exists() ? get_fft_controller()->get_fft_displaymode(ch) : 0;
    };
}
