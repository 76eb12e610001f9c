// The trigger control layer's questions answered by the program's own parts: the vertical
// controller and its channel models, the timebase and the links of the vertical and
// horizontal controllers (which know about recording, the pass/fail test and scanning), over
// the base links. Features not built yet stay empty links.
#include "core/trigger/TriggerLevelLinks.h"

#include "core/channel_order/ChannelOrder.h"
#include "core/horizontal/XControl.h"
#include "core/horizontal/XLinks.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YLinks.h"
#include "core/counter/kel_counter_system.h"
#include "core/vertical/y_scale_table.h"

namespace {

constexpr int LAST_MODEL_ID = 15;
constexpr int LAST_ANALOG_ID = 3;

TriggerChannelState read_channel(YControl* y, int id) {
    TriggerChannelState s;
    YModel* m = y && id >= 0 && id <= LAST_MODEL_ID ? y->get_model(id) : nullptr;
    if (!m)
        return s;
    s.exists = true;
    s.on = m->get_active();
    s.inverted = m->get_invert();
    s.zero = m->get_position();
    const double div_volts = y->get_scale_div_volt(id);
    const bool analog = id <= LAST_ANALOG_ID;
    s.probe = analog ? m->get_probe() : 1.0;
    s.volts_per_div = analog ? y->get_scale_value(id) : div_volts;
    const double nominal_mv = get_yscale_volt(m->get_scale());
    s.fine_ratio = nominal_mv != 0 ? div_volts * 1000.0 / nominal_mv : 1.0;
    s.unit = y->get_unit(id, false);
    return s;
}

} // namespace

TriggerLevelLinks trigger_core_links(YControl* y, XControl* x) {
    // The answers every controller starts with: the prompt queue and the FPGA interface.
    const TriggerLevelLinks base = trigger_base_links();
    TriggerLevelLinks l;
    l.prompt = base.prompt;
    l.tip = base.tip;
    l.channel_levels = base.channel_levels;
    l.force_trigger = base.force_trigger;
    l.channel = [y](int ch) { return read_channel(y ? y : get_y_controller(), ch); };
    l.pass_fail_running = [] { return y_links().pass_fail_running(); };
    l.record_running = [] { return y_links().check_record_running(); };
    l.update_acquire_status = [] { y_links().update_acquire_status(); };
    l.scan_running = [] { return x_links().is_scan_running(); };
    l.roll_enabled = [x] {
        XControl* xc = x ? x : get_x_controller();
        return xc && xc->get_roll_en() == 1;
    };
    l.timebase = [x](int ch, bool zoom) {
        TriggerTimebase t;
        XControl* xc = x ? x : get_x_controller();
        if (!xc)
            return t;
        t.exists = true;
        t.scale_ps = xc->get_scale_time(ch, zoom);
        t.time_ps = xc->get_time(ch, zoom);
        return t;
    };
    l.current_channel = [] { return static_cast<int>(ChannelOrder::instance().get_current_channel()); };
    // A digital trigger source is the digital counter's input; its totalizer restarts.
    l.counter_set_digital_source = [](int src) { kel_counter_system::instance().set_digital_channel(src); };
    l.counter_clear = [](int src) { kel_counter_system::instance().clear_totalize(src); };
    return l;
}
