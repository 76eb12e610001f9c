#include "core/hardware/HW_TaskManager.h"
#include "board/api/HotplugCheck.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/panel_leds/PanelLedControl.h"
#include "data/language/PromptManager.h"
#include "core/trigger/TriggerControl.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YLinks.h"
#include "platform/runSystemCMD.h"

namespace {
constexpr int LED_DIGITAL = 37;
}

LaLinks& la_links() {
    static LaLinks l;
    return l;
}

LaLinks la_core_links() {
    LaLinks l;
    l.push = [](int id) { return hw_push_command(id); };
    l.prompt = show_prompt_default;
    l.trigger_src = [](int row) {
        TriggerControl* t = get_trigger_controller();
        return t ? static_cast<int>(t->get_trigger_src(0, row)) : 0;
    };
    l.set_trigger_src = [](int row, int src) {
        if (TriggerControl* t = get_trigger_controller())
            t->set_trigger_src(0, row, static_cast<std::uint8_t>(src), true);
    };
    l.select_trigger_row = [](int row) {
        if (TriggerControl* t = get_trigger_controller())
            t->set_trigger_src_select(static_cast<std::uint8_t>(row), true);
    };
    l.timebase_mode = [] {
        XControl* x = get_x_controller();
        return x ? static_cast<int>(x->get_timebase_mode()) : 0;
    };
    l.channel_on = [](int ch) {
        YControl* y = get_y_controller();
        YModel* m = y ? y->get_model(ch) : nullptr;
        return m && m->get_active();
    };
    l.set_channel_on = [](int ch, bool on) {
        if (YControl* y = get_y_controller())
            y->set_channel_active(ch, on);
    };
    l.probe_attached = [] { return HotplugCheck::instance().get_logic_port_status(); };
    // While a calibration runs the threshold calibration switches the analyzer on with or
    // without a probe; the vertical system's links know whether one runs.
    l.calibrating = [] { return y_links().calibration_running(); };
    l.xy_uses_ch3_or_ch4 = [] {
        XControl* x = get_x_controller();
        if (!x)
            return false;
        const int sx = x->get_xy_source_x(), sy = x->get_xy_source_y();
        return sx == 2 || sx == 3 || sy == 2 || sy == 3;
    };
    l.set_led = [](bool on) {
        if (PanelLedControl* p = PanelLedControl::instance()) {
            p->set_led(LED_DIGITAL, on);
            p->update_to_hw();
        }
    };
    l.run_command = [](const char* cmd) { return runSystemCMD::runSystemsCMD(cmd, 5000); };
    return l;
}
