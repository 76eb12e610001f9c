#pragma once
// The measurement windows with the counter and the voltmeter on the simulated FPGA: its
// counters (the board's default signals: 1 kHz on CH1 and CH2) and its voltmeter (every
// channel delivering `code`), the program's trigger controller, every readout off and every
// counter and voltmeter setting at its default before each test.
#include <cmath>
#include <functional>

#include "board/sim/fpga/SimBoardSignals.h"
#include "board/sim/fpga/SimCounter.h"
#include "board/sim/fpga/SimVoltmeter.h"
#include "core/trigger/TriggerControl.h"
#include "core/counter/counter_links.h"
#include "plugins/dvm/dvm_links.h"
#include "tests/core/hardware/hw_test_rig.h"
#include "core/counter/kel_counter_control.h"
#include "ui/10_3_inch/meas/kel_counter_set.h"
#include "widgets/kel_drop_btn_title.h"
#include "plugins/dvm/kel_dvm_control.h"
#include "ui/10_3_inch/meas/kel_dvm_set.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_one_check_btns.h"
#include "tests/ui/10_3_inch/meas/meas_ui_fixture.h"

namespace osc::test {

struct MeterRig {
    HwRig& hw = hw_rig();
    osc::sim::SimCounter counter{hw.fpga};
    osc::sim::SimVoltmeter voltmeter{hw.fpga};
    std::function<double(int ch)> code = [](int) { return 2048.0; };
    MeterRig() {
        counter.set_signals(osc::sim::SimBoardSignals{});
        voltmeter.set_code_source([this](int ch, double, double, std::uint16_t* out, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i)
                out[i] = static_cast<std::uint16_t>(std::lround(code(ch)));
        });
    }
};

class MeterUiTest : public MeasUiTest {
protected:
    static void SetUpTestSuite() {
        // The rig's root first: the suite's root (with the assets) then stands over it.
        rig();
        MeasUiTest::SetUpTestSuite();
        create_trigger_control();
        kel_counter_control::instance().init();
        kel_dvm_control::instance().init();
    }
    static MeterRig& rig() {
        static MeterRig* r = new MeterRig();
        return *r;
    }
    void SetUp() override {
        MeasUiTest::SetUp();
        rig().code = [](int) { return 2048.0; };
        counter_links().channel_on = [](int) { return true; };
        counter_links().trigger_source = [] { return 0; };
        dvm_links().channel = [](int) {
            DvmChannelState s;
            s.on = true;
            s.mv_per_div = 1000;
            s.has_position = true;
            return s;
        };
        kel_counter_control& c = counter();
        for (int i = 0; i < kel_counter_control::kReadouts; i++) {
            c.set_dis_switch(i, false, false);
            c.set_mode(i, kel_counter_control::kFrequency, false);
        }
        c.set_src(0, false);
        c.set_effective_digits(5, false);
        kel_dvm_control& d = dvm();
        for (int i = 0; i < kel_dvm_control::kReadouts; i++) {
            d.set_dis_switch(i, false, false);
            d.set_mode(i, 0, false);
        }
        d.set_src(0, false);
        d.set_limit_condition(0, false);
        d.set_upper_limit(false, 1);
        d.set_lower_limit(false, -1);
        if (TriggerControl* t = get_trigger_controller())
            t->set_trigger_src(0, 0, 0, false);
        cycle();
    }
    void TearDown() override {
        if (kel_counter_set::get_instance())
            kel_counter_set::new_del_instance(gScreen());
        if (kel_dvm_set::get_instance())
            kel_dvm_set::new_del_instance(gScreen());
        cycle();
        counter_links() = CounterLinks{};
        dvm_links() = DvmLinks{};
        MeasUiTest::TearDown();
    }
    static kel_counter_control& counter() { return kel_counter_control::instance(); }
    static kel_dvm_control& dvm() { return kel_dvm_control::instance(); }

    // A UI pass with the UI timer's deferred steps.
    void settle() {
        cycle();
        lv_timer_handler();
        cycle();
    }
    static bool hidden(kel_obj* o) { return o->has_flag(LV_OBJ_FLAG_HIDDEN); }

    // A user's choice in a check row or a drop list, then one UI pass.
    void choose(kel_one_check_box* box, int i) {
        box->btns->set_selected(i);
        lv_event_send(box->btns->obj, LV_EVENT_VALUE_CHANGED, nullptr);
        cycle();
    }
    void pick(kel_drop_btn_title* box, int i) {
        box->set_selected(i);
        lv_event_send(box->obj, LV_EVENT_VALUE_CHANGED, nullptr);
        cycle();
    }
};

} // namespace osc::test
