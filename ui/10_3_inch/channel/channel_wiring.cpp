#include "ui/10_3_inch/channel/channel_wiring.h"

#include "data/lvgl_interface/kel_obj_sample.h"
#include "plugins/math/FFTControl.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/main_ui/kel_main_ui.h"
#include "ui/10_3_inch/main_ui/kel_top_bar.h"
#include "widgets/kel_color_wheel_win.h"
#include "widgets/kel_probe_set.h"

#include <cstdint>

channel_links channel_program_links() {
    return {
        .click_a_button = [] {
            if (main_ui_instance && main_ui_instance->top_bar && main_ui_instance->top_bar->a_button)
                main_ui_instance->top_bar->a_button->send_event(LV_EVENT_CLICKED, nullptr);
        },
        // A new position of an FFT channel: its spectrum is shown again at the new place.
        .rerun_fft = [](int ch) {
            if (fft_controller_exists())
                get_fft_controller()->redraw(ch);
        },
        .open_color_set = [](int ch) {
            new kel_color_wheel_win(gScreen(), static_cast<int16_t>(ch));  // closes itself
        },
        .close_probe_set = [] {
            if (probe_set_instance())
                probe_set_toggle(nullptr, 0);
        },
    };
}

void connect_channel_windows() { get_channel_links() = channel_program_links(); }
