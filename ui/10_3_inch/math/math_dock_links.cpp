// The waveform dock windows' link to the math and FFT channels: it lives with the math windows,
// so the math back end needs no window header.
#include "ui/10_3_inch/math/math_dock_links.h"

#include "plugins/math/MathControl.h"
#include "core/vertical/YControl.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/dock/wave_dock_links.h"
#include "ui/10_3_inch/math/kel_fft_set.h"
#include "ui/10_3_inch/math/kel_math_set.h"

math_dock_links math_dock_program_links() {
    return {
        .math_indep_win = [] {
            MathControl* m = get_math_controller();
            return m ? m->get_math_indep_win() : 0;
        },
        .bind_math_indep_win = [](kel_obj* window) {
            if (MathControl* m = get_math_controller())
                m->bind_math_indep_win(window);
        },
        .math_range_on = [](int id) {
            MathControl* c = math_controller_exists() ? get_math_controller() : nullptr;
            YControl* y = get_y_controller();
            YModel* m = y && id >= 4 && id <= 7 ? y->get_model(id) : nullptr;
            return c && m && m->get_active() && c->get_math_type(id) == 1 && c->get_advance_range(id) == 1;
        },
        .open_math_settings = [](int channel) { kel_math_set::open_for_channel(gScreen(), channel); },
        .open_fft_settings = [](int channel) { kel_fft_set::open_for_channel(gScreen(), channel); },
    };
}

void connect_math_dock_links() { get_math_dock_links() = math_dock_program_links(); }
