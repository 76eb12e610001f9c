// The waveform dock windows' link to the math channels: it lives with the math windows, so the
// math back end needs no window header.
#include "ui/10_3_inch/math/math_dock_links.h"

#include "plugins/math/MathControl.h"
#include "core/vertical/YControl.h"
#include "ui/10_3_inch/dock/kel_wave_dock_win.h"

void connect_math_dock_links() {
    get_wave_dock_links().math_range_on = [](int id) {
        MathControl* c = math_controller_exists() ? get_math_controller() : nullptr;
        YControl* y = get_y_controller();
        YModel* m = y && id >= 4 && id <= 7 ? y->get_model(id) : nullptr;
        return c && m && m->get_active() && c->get_math_type(id) == 1 && c->get_advance_range(id) == 1;
    };
}
