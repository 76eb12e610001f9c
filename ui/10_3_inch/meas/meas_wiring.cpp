#include "ui/10_3_inch/meas/meas_wiring.h"

#include "plugins/math/MathControl.h"
#include "core/measure/kel_meas_control.h"
#include "ui/10_3_inch/dock/kel_wave_dock_win.h"
#include "core/measure/meas_control_links.h"

namespace {

MathControl* math() { return math_controller_exists() ? get_math_controller() : nullptr; }

} // namespace

void connect_measurement_links() {
    MeasControlLinks& l = meas_control_links();
    l.math_type = [](int ch) {
        MathControl* m = math();
        return m ? m->get_math_type(ch) : 0;
    };
    l.math_expression_unit = [](int ch) {
        char text[64] = {};
        MathControl* m = math();
        if (m)
            m->get_expression_unit(ch, text, sizeof text - 1);
        return std::string(text);
    };
    get_meas_dock_links() = meas_dock_program_links();
}

meas_dock_links meas_dock_program_links() {
    return {
        .meas_area_on = [] {
            kel_meas_control& m = kel_meas_control::instance();
            return m.model() && m.get_meas_area() == 1;
        },
    };
}
