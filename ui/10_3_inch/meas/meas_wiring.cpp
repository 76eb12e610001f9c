#include "meas_wiring.h"

#include "MathControl.h"
#include "kel_meas_control.h"
#include "kel_wave_dock_win.h"
#include "meas_control_links.h"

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
    get_wave_dock_links().meas_area_on = [] {
        kel_meas_control& m = kel_meas_control::instance();
        return m.model() && m.get_meas_area() == 1;
    };
}
