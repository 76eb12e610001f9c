// The ":AI" table. The snapshots are text lines built piece by piece, each piece with its own
// format behind the previous one, so the separators are exactly those inside the pieces. They
// read the controllers without "mtxMainThread" (each field once, possibly from different
// acquisitions); the waveform points and the message hold it, so the data block is not
// rewritten under the read and the prompt queue fills between two acquisition iterations.
#include "plugins/scpi/scpi_cmd/scpi_cmd_ai.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireModel.h"
#include "core/acquire/AcquireSystem.h"
#include "usr_lib/Assistant.h"
#include "core/channel_order/ChannelOrder.h"
#include "data/language/PromptManager.h"
#include "core/trigger/TriggerControl.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "core/area_zoom/kel_area_zoom_control.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_waveform.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/scpi_app/scpi_port.h"
#include "plugins/scpi/parser/scpi_units.h"
#include "core/horizontal/x_scale_table.h"

#include <algorithm>
#include <cfloat>
#include <cstdarg>
#include <cstdio>
#include <cstring>

using namespace scpi_record_cmd;

namespace {

constexpr int kErrParameterNotAllowed = -108;
constexpr std::size_t kSnapshotBytes = 1024;
constexpr std::size_t kLimitBytes = 100;
constexpr std::size_t kMessageBytes = 2048;
constexpr int kLabelBytes = 17;
constexpr int kAnalogChannels = 4;
constexpr double kPsPerSecond = 1e12;
constexpr double kHoldoffStepNs = 3.2;
constexpr double k20MHz = 2e7;
constexpr float kNoData = FLT_MAX;
constexpr int kMessageMinS = 1;
constexpr int kMessageMaxS = 10;
constexpr int kMessagePriority = 5;

// Name tables: a controller value is the position of its name.
constexpr const char* kTriggerTypes[] = {"EDGE",  "PULSe", "VIDeo",   "SLOPe", "RUNT", "WINDow", "DELay",
                                         "TIMeout", "DURation", "SHOLd", "NEDGe", "PATTern", "RS232", "I2C",
                                         "SPI",   "CAN",   "CANFD",   "LIN",   "FR",   "AUDio",  "M1553",
                                         "MANC",  "SENT",  "A429",    "ONEWire", "I3C", "CANXL"};
constexpr const char* kSweeps[] = {"AUTO", "NORMal", "SINGle"};
constexpr const char* kTriggerCouplings[] = {"DC", "AC", "LF", "HF", "NOISE"};
constexpr const char* kAcqStatus[] = {"STOP", "ARMED", "READY", "TRIGED", "AUTO", "SCAN", "RESET"};
constexpr const char* kXySources[] = {"CHANnel1", "CHANnel2", "CHANnel3", "CHANnel4"};
constexpr const char* kReferences[] = {"CENTer", "LB", "RB", "TRIGger"};
constexpr const char* kCouplings[] = {"DC", "AC", "GND"};
constexpr const char* kUnits[] = {"VOLTs", "AMPeres", "WATTs", "UNKNown"};

// The name of a value; a value outside the table gives an empty piece rather than a read
// beyond it.
template <std::size_t N>
const char* name_of(const char* const (&table)[N], int v) {
    return v >= 0 && static_cast<std::size_t>(v) < N ? table[v] : "";
}

// A reply built piece by piece in a zero-filled buffer; a piece that does not fit is cut.
template <std::size_t N>
struct Line {
    char text[N] = {};
    std::size_t len = 0;

    void add(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        if (len + 1 >= N)
            return;
        va_list ap;
        va_start(ap, fmt);
        const int n = std::vsnprintf(text + len, N - len, fmt, ap);
        va_end(ap);
        if (n > 0)
            len = std::min(len + static_cast<std::size_t>(n), N - 1);
    }
    int answer(scpi_value_t* value) const {
        scpi_value_set_string(value, text, static_cast<unsigned>(len));
        return 1;
    }
};

int scpi_ai_data_list(scpi_context_t* ctx, int, scpi_value_t*) {
    // The read settings change first and stay changed, also when the query is then refused.
    scpi_waveform_reset_for_ai();
    scpi_waveform_format_for_source();
    if (!count_is(ctx, 0))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    scpi_waveform_write_data_line(ctx, lk);
    return 2;
}

// The largest and smallest on-screen value of the waveform source: the columns' lows and highs,
// never beyond the display buffer, without the points that hold no data.
int scpi_ai_data_limit(scpi_context_t*, int, scpi_value_t* value) {
    const int s = scpi_waveform_get_source();
    AcquireControl* c = get_acquire_controller();
    const float* b = c ? c->get_main_disp_buffer(s) : nullptr;
    const AcquireModel* m = c ? c->get_model(s) : nullptr;
    if (!b || !m)
        return -1;
    const int count = std::min(2 * AcquireSystem::kDisplayColumns, m->disp_buffer_points());
    float hi = kNoData, lo = kNoData;
    bool any = false;
    for (int i = 0; i < count; ++i) {
        const float v = b[i];
        if (v == kNoData)
            continue;
        hi = any ? std::max(hi, v) : v;
        lo = any ? std::min(lo, v) : v;
        any = true;
    }
    char hi_text[32], lo_text[32];
    scpi_waveform_volts_text(s, hi, hi_text, sizeof hi_text);
    scpi_waveform_volts_text(s, lo, lo_text, sizeof lo_text);
    Line<kLimitBytes> line;
    line.add("%s%s\r\n", hi_text, lo_text);
    return line.answer(value);
}

int scpi_ai_data_channel(scpi_context_t* ctx, int, scpi_value_t* value) {
    int n = 0;
    if (!scpi_param_get_suffix(ctx, 0, &n))
        return refuse(ctx, kErrDataOutOfRange);
    const int c = scpi_channel_index(n);
    if (c < 0)
        return refuse(ctx, kErrDataOutOfRange);
    if (c >= kAnalogChannels)
        return refuse(ctx, kErrParameterNotAllowed);
    if (!count_is(ctx, 1))
        return -1;
    YControl* y = get_y_controller();
    YModel* m = y ? y->get_model(c) : nullptr;
    if (!m)
        return -1;

    Line<kSnapshotBytes> line;
    const int bw = m->get_bandwidth();
    if (bw == 0)
        line.add("%s,", "FULL");
    else
        line.add("%e,", bw == 1 ? k20MHz : static_cast<double>(m->get_custom_bw()));
    line.add("%s,", name_of(kCouplings, m->get_coupling()));
    line.add("%d,", m->get_impedance() != 0 ? 50 : 1000000);
    line.add("%d,", m->get_active() ? 1 : 0);
    line.add("%d,", m->get_invert() ? 1 : 0);
    line.add("%e,", static_cast<double>(m->get_probe()));
    line.add("%e,", static_cast<double>(y->get_offset(c)));
    LogicValue scale{};
    y->get_scale_value(c, &scale);
    Assistant a;
    a.set_logic_value(scale);
    line.add("%e,", a.get_base_value());
    line.add("%s,", name_of(kUnits, m->get_unit()));
    line.add("%e,", static_cast<double>(m->get_offset(false)) * m->get_probe());
    line.add("%d,", m->get_coarse_en() != 0 ? 1 : 0);
    line.add("%d,", m->get_label_en() ? 1 : 0);
    char label[kLabelBytes] = {};
    m->get_label(label, sizeof label);
    line.add("%s,", label);
    line.add("%d,", m->get_hidden() ? 1 : 0);
    line.add("%d\r\n", c == ChannelOrder::instance().selected() ? 1 : 0);
    return line.answer(value);
}

int scpi_ai_data_timebase(scpi_context_t* ctx, int, scpi_value_t* value) {
    if (!count_is(ctx, 0))
        return -1;
    XControl* x = get_x_controller();
    if (!x)
        return -1;
    kel_area_zoom_control& z = kel_area_zoom_control::get_instance();
    const int sel = ChannelOrder::instance().selected();
    Line<kSnapshotBytes> line;
    line.add("%s,", x->get_timebase_mode() == 0 ? "YT" : "XY");
    line.add("%s,%s,", name_of(kXySources, x->get_xy_source_x()), name_of(kXySources, x->get_xy_source_y()));
    line.add("%d,", x->is_zoom_enabled() ? 1 : 0);
    line.add("%e,", x->get_time(sel, false) / kPsPerSecond);
    const int idx = x->get_scale_index(sel, false);
    line.add("%e,", (x->get_fine(sel, false) * x->get_fine_step(idx) + get_scale_table_time(idx)) / kPsPerSecond);
    line.add("%e,%e,%e,%e,", z.get_left_time(), z.get_top_voltage(), z.get_right_time(), z.get_bottom_voltage());
    line.add("%e,", z.get_hor_mul());
    line.add("%e,", z.get_ver_mul());
    line.add("%d,", x->get_roll_en());
    line.add("%s\r\n", name_of(kReferences, x->get_extend_mode()));
    return line.answer(value);
}

int scpi_ai_data_trigger(scpi_context_t* ctx, int, scpi_value_t* value) {
    if (!count_is(ctx, 0))
        return -1;
    TriggerControl* t = get_trigger_controller();
    AcquireControl* a = get_acquire_controller();
    if (!t || !a)
        return -1;
    Line<kSnapshotBytes> line;
    line.add("%s.", name_of(kTriggerTypes, t->get_trigger_type(0)));
    line.add("%s.", name_of(kSweeps, t->get_trigger_mode(0)));
    line.add("%s.", name_of(kTriggerCouplings, t->get_trigger_coupling(0)));
    line.add("%e,", static_cast<double>(t->get_trigger_hold_count(0)) * kHoldoffStepNs / 1e9);
    line.add("%d,", t->get_noise_restrain(0));
    line.add("%s\r\n", name_of(kAcqStatus, static_cast<int>(a->get_acq_status())));
    return line.answer(value);
}

// Shows a text for 1..10 seconds, or (one value, or a duration of 0) takes the shown message
// away. The take-away is left to the prompt widget's next UI pass: this transport thread never
// touches a UI object.
int scpi_ai_message(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op == 0)
        return 1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    if (!scpi_param_count_in(ctx, 1, 2))
        return refuse(ctx, kErrListLength);
    int n = 0;
    if (!scpi_param_get_int(ctx, 0, &n))
        return refuse(ctx, kErrDataOutOfRange);
    char text[kMessageBytes] = {};
    if (scpi_param_count_is(ctx, 1) || n == 0) {
        PromptManager::instance().request_main_close();
    } else {
        // A text that does not fit the buffer is refused whole: nothing is shown.
        if (!scpi_param_get_string(ctx, 1, text, sizeof text))
            return refuse(ctx, kErrDataOutOfRange);
        n = std::clamp(n, kMessageMinS, kMessageMaxS);
        show_prompt_text(text, n, PROMPT_LEVEL_AUTO, kMessagePriority);
    }
    std::printf("--AI----scpi_ai_message------: %d, %s\n", n, text);
    return 1;
}

// Every row takes values, so that a parameter given to a query reaches its handler and is
// refused there (-226) after the read settings were prepared, rather than by the dispatcher.
constexpr scpi_cmd_entry_t row(const char* pattern, scpi_handler_t h) {
    return {pattern, scpi_dispatch, h, SCPI_FLAG_VALUE, 0, nullptr, 0, nullptr, 0};
}

const scpi_cmd_entry_t kTable[] = {
    scpi_measuring(SCPI_QTY_NONE, row(":AI:DATA:LIST?", scpi_ai_data_list)),
    scpi_measuring(SCPI_QTY_NONE, row(":AI:DATA:LIMIT?", scpi_ai_data_limit)),
    scpi_measuring(SCPI_QTY_NONE, row(":AI:DATA:CHANnel#?", scpi_ai_data_channel)),
    scpi_measuring(SCPI_QTY_NONE, row(":AI:DATA:TIMebase?", scpi_ai_data_timebase)),
    scpi_measuring(SCPI_QTY_NONE, row(":AI:DATA:TRIGger?", scpi_ai_data_trigger)),
    scpi_measuring(SCPI_QTY_TEXT, row(":AI:MESSage[?]", scpi_ai_message)),
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void scpi_cmd_ai_register() {
    static scpi_cmd_group group(":AI", kTable);
}
