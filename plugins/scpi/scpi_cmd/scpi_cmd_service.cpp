// Service commands of the "SPECIAL_CMD" group: trigger level as a position, pointer and
// knob injection, id card and factory-test text, temperatures.
#include <cmath>
#include <cstring>
#include <string>

#include "core/channel_order/ChannelOrder.h"
#include "board/api/KeyPanel.h"
#include "board/api/TEMPRATURE_Read.h"
#include "core/trigger/TriggerControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "board/api/input_queues.h"
#include "platform/mono_clock.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_special.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"
#include "plugins/scpi/scpi_cmd/scpi_special_services.h"
#include "plugins/scpi/parser/scpi_value.h"

using namespace scpi_record_cmd;

namespace {

constexpr int kSourceExt = 20;
constexpr double kExtScale = 3.306;
constexpr double kOtherScale = 16.53;
constexpr int kMouseRollUp = 6;
constexpr int kMouseRollDown = 7;
constexpr std::size_t kIdCardMax = 63;

} // namespace

std::int16_t scpi_trigger_level_position(double volts, int source, double channel_scale) {
    const double scale = source >= 0 && source <= 3 ? channel_scale : source == kSourceExt ? kExtScale : kOtherScale;
    if (!(scale != 0.0) || !std::isfinite(volts))
        return 0;
    double p = std::round(volts / scale * 500.0); // std::round rounds half away from zero
    if (p > 32767.0)
        p = 32767.0;
    if (p < -32768.0)
        p = -32768.0;
    return static_cast<std::int16_t>(p);
}

double scpi_trigger_source_probe(int source) {
    YControl* y = get_y_controller();
    YModel* m = source >= 0 && source <= 3 && y ? y->get_model(source) : nullptr;
    const double probe = m ? m->get_probe() : 1.0;
    return probe > 0 ? probe : 1.0;
}

int scpi_management_trigger_position(scpi_context_t* ctx, int op, scpi_value_t* result) {
    if (!count_is(ctx, op == 0 ? 1 : 2))
        return -1;
    int n = 0;
    const int index = scpi_param_get_suffix(ctx, 0, &n) ? scpi_channel_index(n) : -1;
    if (index < 0) {
        scpi_error_push(ctx, -222);
        return -1;
    }
    TriggerControl* tc = get_trigger_controller();
    if (!tc)
        return -1;
    const int set = ChannelOrder::instance().get_current_channel();
    const int type = tc->get_trigger_type(set);
    const bool per_row = type == TRIG_TYPE_DELAY || type == TRIG_TYPE_SETUPHOLD;
    const int row = per_row ? index : 0;
    const int level = per_row ? 0 : (index >= 1 ? 1 : 0);
    if (op == 0) {
        const double v = level == 0 ? tc->get_voltage0(set, row) : tc->get_voltage1(set, row);
        scpi_value_set_double(result, v * scpi_trigger_source_probe(tc->get_trigger_src(set, row)), 0);
        return 1;
    }
    double volts = 0.0;
    if (!scpi_param_get_double(ctx, 1, &volts)) {
        scpi_error_push(ctx, -222);
        return -1;
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    const int src = tc->get_trigger_src(set, row);
    YControl* y = get_y_controller();
    const double scale = src >= 0 && src <= 3 && y ? y->get_scale_value(src) : 0.0;
    const int position = scpi_trigger_level_position(volts, src, scale);
    if (level == 0) {
        tc->set_position0(src, row, position, true);
        tc->adjust_position(src, row, 0);
    } else {
        tc->set_position1(src, row, position, true);
        tc->adjust_position1(src, row, 0);
    }
    return 1;
}

int scpi_click_handler(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op != 1)
        return -1;
    if (!count_is(ctx, 3))
        return -1;
    int event = 0, x = 0, y = 0;
    if (!scpi_param_get_enum(ctx, 0, &event) || !scpi_param_get_int(ctx, 1, &x) || !scpi_param_get_int(ctx, 2, &y)) {
        scpi_error_push(ctx, -222);
        return -1;
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    if (event == kMouseRollUp || event == kMouseRollDown) {
        if (const auto& cells = get_scpi_pointer_services().set_mouse_cells)
            cells(x, y);
        const std::uint8_t code = event == kMouseRollUp ? KAE_KEY_STEP_UP : KAE_KEY_STEP_DOWN;
        KeyPanel::push_key_event(code, 1, 1);
        KeyPanel::push_key_event(code, 0, 1);
        return 1;
    }
    TouchReport report{};
    report.count = 1;
    report.points[0] = TouchPoint{event, static_cast<std::int32_t>(osc::mono_ms()), 0, x, y};
    push_touch_report(report); // a full queue drops the event, as for the mouse itself
    return 1;
}

int scpi_id_card(scpi_context_t* ctx, int op, scpi_value_t* result) {
    const auto& svc = get_scpi_factory_record_services();
    if (op == 0) {
        std::string text;
        if (!svc.get_id_card || !svc.get_id_card(&text))
            return -1;
        scpi_value_set_string(result, text.data(), static_cast<unsigned>(text.size()));
        return 1;
    }
    if (!count_is(ctx, 1))
        return -1;
    char text[kIdCardMax + 2] = {};
    if (!scpi_param_kind_is(ctx, 0, SCPI_VAL_STRING) || !scpi_param_get_string(ctx, 0, text, kIdCardMax + 1)) {
        // Not a string, or longer than the 63 characters the record holds.
        scpi_error_push(ctx, -222);
        return -1;
    }
    if (!svc.set_id_card)
        return -1;
    return svc.set_id_card(std::string(text) + "\n") ? 1 : -1;
}

int scpi_test_result(scpi_context_t*, int op, scpi_value_t* result) {
    if (op != 0)
        return -1;
    const auto& svc = get_scpi_factory_record_services();
    std::string id, text;
    if (!svc.get_id_card || !svc.get_test_result || !svc.get_id_card(&id) || id.empty())
        return -1;
    if (!svc.get_test_result(&text))
        return -1;
    scpi_value_set_string(result, text.data(), static_cast<unsigned>(text.size()));
    return 1;
}

int scpi_read_temperature(scpi_context_t* ctx, int op, scpi_value_t* result) {
    int sensor = 0;
    if (op != 0 || !scpi_param_count_is(ctx, 1) || !scpi_param_get_enum(ctx, 0, &sensor)) {
        scpi_error_push(ctx, -222);
        return -1;
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    TEMPRATURE_Read* t = get_tmp464();
    float celsius = 0.0f;
    if (t)
        t->get_temperature(sensor, &celsius); // a failed read answers the reader's value
    scpi_value_set_double(result, celsius, 0);
    return 1;
}
