#pragma once
// The measurement windows on the memory display: the process's measurement control with every
// cell back at its default, CH1..CH4 open at 1 V per division with volt probes, the generated
// pictures and language packages, a keypad for knob keys (127 down, 128 up, 129 press) and a
// pointer for taps.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/vertical/YControl.h"
#include "base/global_mutexes.h"
#include "base/named_lock.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/kel_knob_box.h"
#include "data/lvgl_interface/kel_label.h"
#include "core/measure/kel_meas_control.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_window.h"
#include "widgets/knob_keys.h"
#include "core/measure/meas_control_links.h"
#include "core/measure/meas_engine.h"
#include "tests/widgets/value_widget_fixture.h"
#include "usr_lib/window_services.h"
#include "core/vertical/y_scale_table.h"

namespace osc::test {

class MeasUiTest : public ValueWidgetTest {
protected:
    void SetUp() override {
        ValueWidgetTest::SetUp();
        static const bool made = (create_y_controller(), true);
        (void)made;
        meas_engine_links() = MeasEngineLinks{};
        meas_math_links() = MeasMathLinks{};
        meas_cursor_links() = MeasCursorLinks{};
        meas_power_links() = MeasPowerLinks{};
        m().init();
        for (DataCellBase* c : m().model()->cells())
            c->load_default(false);
        m().clear_items();
        for (int ch = 0; ch < 4; ++ch)
            channel(ch, 1000.0, 0);
        cycle();
    }
    void TearDown() override {
        obj_destroy_release();
        for (DataCellBase* c : m().model()->cells())
            c->load_default(false);
        meas_engine_links() = MeasEngineLinks{};
        meas_math_links() = MeasMathLinks{};
        meas_cursor_links() = MeasCursorLinks{};
        meas_power_links() = MeasPowerLinks{};
        ValueWidgetTest::TearDown();
    }

    static kel_meas_control& m() { return kel_meas_control::instance(); }

    // Channel ch at mv millivolts per division (before the probe factor) with probe unit
    // `unit` (0 V, 1 A).
    static void channel(int ch, double mv, std::uint8_t unit, float probe = 1) {
        YModel* y = get_y_controller()->get_model(ch);
        y->set_active(true, false);
        y->set_probe(probe, false);
        y->set_scale(static_cast<std::int8_t>(find_yscale_index(mv)), false);
        y->set_unit(unit, false);
    }

    // One UI pass as the UI thread runs it ("mtx_lvgl" held): queued updates, a redraw,
    // deferred destructions.
    void cycle() {
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "cycle");
        kel_obj::exeListUpdate();
        lv_refr_now(disp);
        obj_destroy_release();
    }

    // A knob key to a box's field, then one UI pass.
    void turn(kel_knob_box* box, std::uint32_t key) {
        knob(box->edit, key);
        cycle();
    }

    // A keyboard commit of `value` on a box's field as the keyboard window reports it.
    void type_value(kel_obj* field, double value) {
        auto* edit = dynamic_cast<kel_key_line_edit*>(field);
        ASSERT_NE(edit, nullptr);
        edit->set_input_value(value);
        lv_event_send(edit->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
        cycle();
    }

    static int open_windows() {
        int n = 0;
        for (kel_window* w : window_vec())
            if (w->obj && !w->is_pending_destroy())
                n++;
        return n;
    }
};

} // namespace osc::test
