// The ":CURSor:" table over the cursor controller. Sources are named with one list (values
// 10..21, the channel ids 0..11 after subtracting 10; "0"/"1"/"OFF"/"ON" give ids no cursor
// has). Setting changes and position moves take "mtxMainThread": the positions are cells of the
// waveform windows that the acquisition thread draws from. The lines themselves move on the UI
// thread, which is told through the waveform windows' UI queue.
#include "plugins/scpi/scpi_cmd/scpi_cmd_cursor.h"

#include "core/wave_display/wave_window/WaveUiQueue.h"
#include "core/horizontal/XControl.h"
#include "plugins/cursor/kel_cursor_control.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_meas_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/parser/scpi_reply.h"
#include "plugins/scpi/parser/scpi_units.h"

#include <cmath>
#include <vector>

using namespace scpi_record_cmd;

namespace {

constexpr double kNoCursorValue = 1.7976931348623157e308;
constexpr int kSourceBase = 10;
constexpr int kSourceIds = 12;

const scpi_choice_t kSource[] = {
    {"0", 0},      {"1", 1},      {"OFF", 0},    {"ON", 1},     {"CHANnel1", 10}, {"CHANnel2", 11}, {"CHANnel3", 12},
    {"CHANnel4", 13}, {"CHAN1", 10}, {"CHAN2", 11}, {"CHAN3", 12}, {"CHAN4", 13},   {"MATH1", 14},    {"MATH2", 15},
    {"MATH3", 16}, {"MATH4", 17},  {"REFA", 18},  {"REFB", 19},  {"REFC", 20},    {"REFD", 21}};
static_assert(sizeof kSource / sizeof kSource[0] == 20, "20 source rows");
const scpi_choice_t kSwitch[] = {{"0", 0}, {"1", 1}, {"OFF", 0}, {"ON", 1}};
const scpi_choice_t kTogether[] = {{"INDependent", 0}, {"TRACk", 1}, {"IND", 0}};
const scpi_choice_t kXMode[] = {{"DELay", 0}, {"POSition", 1}, {"DEL", 0}, {"POS", 1}};
const scpi_choice_t kType[] = {{"TIMe", 0}, {"AMPlitude", 1}, {"SCReen", 2}, {"TIM", 0}, {"AMP", 1}, {"SCR", 2}};

kel_cursor_control& cursor() { return kel_cursor_control::instance(); }

int timebase_mode() {
    XControl* x = get_x_controller();
    return x ? x->get_timebase_mode() : 0;
}

// The lines follow the moved cells on the UI thread.
void redraw_lines() {
    wave_ui_queue().post([] { kel_cursor_control::instance().notify_update_pos(); }, "cursor_update_pos");
}

int number(scpi_value_t* value, double v) {
    scpi_value_set_double(value, v, 0);
    return 1;
}

// Parameter i as a source: its channel id, or -1 for a name that is no source. -222 when the
// parameter is not a choice at all.
bool read_source(scpi_context_t* ctx, int i, int* id) {
    int v = 0;
    if (!scpi_param_get_enum(ctx, i, &v))
        return refuse(ctx, kErrDataOutOfRange), false;
    const int s = v - kSourceBase;
    *id = s >= 0 && s < kSourceIds ? s : -1;
    return true;
}

// ---- settings of entries 0 to 3 ---------------------------------------------------------------

constexpr ChoiceSetting kMeasure{[] { return static_cast<int>(cursor().get_cursor_on_off()); },
                           [](int v) { cursor().set_cursor_on_off(v ? 1 : 0, true); }};
constexpr ChoiceSetting kMode{[] { return static_cast<int>(cursor().get_cursor_together()); },
                        [](int v) { cursor().set_cursor_together(static_cast<std::uint8_t>(v), true); }};
constexpr ChoiceSetting kXModeSetting{[] { return static_cast<int>(cursor().get_x_mode()); },
                                [](int v) { cursor().set_x_mode(static_cast<std::uint8_t>(v), true); }};
// Outside the YT display amplitude and screen cursors are one type, stored as 2 and named
// "AMPlitude".
constexpr ChoiceSetting kTypeSetting{[] {
                                   const int t = cursor().get_type();
                                   return timebase_mode() != 0 && t > 1 ? 1 : t;
                               },
                               [](int v) {
                                   if (timebase_mode() != 0 && v > 0)
                                       v = 2;
                                   cursor().set_type(static_cast<std::uint8_t>(v), true);
                               }};

int scpi_cursor_src(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (op == 0) {
        int id = 0;
        if (!read_source(ctx, 0, &id))
            return -1;
        scpi_value_set_enum(value, id >= 0 && (cursor().get_channel_sel() >> id & 1u) ? 1 : 0);
        return 1;
    }
    if (!count_is(ctx, 2))
        return -1;
    int on = 0, id = 0;
    if (!read_enum(ctx, &on) || !read_source(ctx, 1, &id))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    if (id < 0)
        return 1;
    const std::uint32_t mask = cursor().get_channel_sel();
    cursor().set_channel_sel(on ? mask | 1u << id : mask & ~(1u << id), true);
    return 1;
}

// ---- positions and values of one source (entries 5 to 14) -----------------------------------

// A query reads parameter 0 as the source; a set takes the value, then the source.
template <typename Get, typename Set>
int source_value(scpi_context_t* ctx, int op, scpi_value_t* value, Get get, Set set) {
    if (op == 0) {
        int id = 0;
        if (!read_source(ctx, 0, &id))
            return -1;
        double v = kNoCursorValue;
        if (id >= 0)
            get(&v, id);
        return number(value, v);
    }
    if (!count_is(ctx, 2))
        return -1;
    if (!set)  // accepted, nothing to change
        return 1;
    double v = 0;
    int id = 0;
    if (!scpi_param_get_double(ctx, 0, &v) || std::isnan(v))
        return refuse(ctx, kErrDataOutOfRange);
    if (!read_source(ctx, 1, &id))
        return -1;
    scpi_main_lock lk("scpi_cursor_position");
    if (!lk.owns_lock())
        return -1;
    if (id >= 0) {
        set(v, id);
        redraw_lines();
    }
    return 1;
}

template <int Line>
int scpi_cursor_x(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return source_value(
        ctx, op, value, [](double* out, int id) { cursor().get_x_time(out, Line, id); },
        +[](double v, int id) { cursor().set_x_value(Line, id, v, false); });
}

// Level cursors in the amplitude types, the waveform's value at the time cursor in the time
// type.
template <int Line>
int scpi_cursor_y(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return source_value(
        ctx, op, value,
        [](double* out, int id) {
            if (cursor().get_type() != 0)
                cursor().get_y_volt_value(out, Line, id);
            else
                cursor().get_wave_volt_at_x(out, Line, id);
        },
        +[](double v, int id) { cursor().set_y_volt_value(Line, id, v, false); });
}

int scpi_cursor_x_delta(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return source_value(
        ctx, op, value, [](double* out, int id) { cursor().get_x_time_delta(out, id); },
        static_cast<void (*)(double, int)>(nullptr));
}

int scpi_cursor_y_delta(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return source_value(
        ctx, op, value,
        [](double* out, int id) {
            if (cursor().get_type() != 0)
                cursor().get_y_volt_delta(out, id);
            else
                cursor().get_wave_volt_delta(out, id);
        },
        static_cast<void (*)(double, int)>(nullptr));
}

// ---- tables -------------------------------------------------------------------------------

// Sized to the rows: the buffer grows until the whole table fits, so no row is cut.
int table_reply(scpi_context_t* ctx, int (kel_cursor_control::*build)(char*, std::size_t)) {
    std::vector<char> buf(kel_cursor_control::kTableReplyBytes);
    int n = -1;
    while ((n = (cursor().*build)(buf.data(), buf.size())) < 0 && buf.size() < SCPI_INPUT_LIMIT)
        buf.resize(buf.size() * 2);
    if (n < 0)
        return -1;
    return scpi_result_text(ctx, buf.data(), static_cast<std::size_t>(n)) >= static_cast<std::size_t>(n) ? 2 : -1;
}

int scpi_cursor_table(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op != 0 || !count_is(ctx, 0))
        return -1;
    cursor().update_yt_table();
    return table_reply(ctx, &kel_cursor_control::get_yt_table);
}

int scpi_cursor_xy_table(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op != 0 || !count_is(ctx, 0))
        return -1;
    return table_reply(ctx, &kel_cursor_control::get_xy_table);
}

// ---- XY display ---------------------------------------------------------------------------

enum Column { A = 1, B = 2, DELTA = 3 };

// Entries 16 to 23: a position set of an XY line, or the readout (row, column) as query.
template <bool YAxis, int Line>
int scpi_cursor_xy_position(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0)
        return number(value, cursor().get_xy_value(YAxis ? 2 : 1, Line == 0 ? A : B));
    double v = 0;
    if (!read_double(ctx, &v) || std::isnan(v))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    if (YAxis)
        cursor().set_y_volt_xy(Line, v, false);
    else
        cursor().set_x_volt_xy(Line, v, false);
    redraw_lines();
    return 1;
}

// Entries 24 to 37: one readout per (row, column); the set form is accepted and does nothing.
template <int Row, int Col>
int scpi_cursor_xy_readout(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 1)
        return 1;
    return number(value, cursor().get_xy_value(Row, Col));
}

constexpr std::uint32_t kBoth = SCPI_FLAG_CHOICE | SCPI_FLAG_VALUE;

const scpi_cmd_entry_t kTable[] = {
    choice_entry(":CURSor:MEASure[?]", choice_setting<kMeasure>, kSwitch),
    choice_entry(":CURSor:MODe[?]", choice_setting<kMode>, kTogether),
    choice_entry(":CURSor:X:MODe[?]", choice_setting<kXModeSetting>, kXMode),
    choice_entry(":CURSor:TYPe[?]", choice_setting<kTypeSetting>, kType),
    choice_entry(":CURSor:DISPlay[?]", scpi_cursor_src, kSource),
    scpi_measuring(SCPI_UNIT_SECOND, choice_entry(":CURSor:CAX[?]", scpi_cursor_x<0>, kSource, kBoth)),
    scpi_measuring(SCPI_UNIT_SECOND, choice_entry(":CURSor:CBX[?]", scpi_cursor_x<1>, kSource, kBoth)),
    scpi_measuring(SCPI_UNIT_VOLT, choice_entry(":CURSor:CAY[?]", scpi_cursor_y<0>, kSource, kBoth)),
    scpi_measuring(SCPI_UNIT_VOLT, choice_entry(":CURSor:CBY[?]", scpi_cursor_y<1>, kSource, kBoth)),
    scpi_measuring(SCPI_UNIT_SECOND, choice_entry(":CURSor:AXValue[?]", scpi_cursor_x<0>, kSource, SCPI_FLAG_VALUE)),
    scpi_measuring(SCPI_UNIT_SECOND, choice_entry(":CURSor:BXValue[?]", scpi_cursor_x<1>, kSource, SCPI_FLAG_VALUE)),
    scpi_measuring(SCPI_UNIT_VOLT, choice_entry(":CURSor:AYValue[?]", scpi_cursor_y<0>, kSource, SCPI_FLAG_VALUE)),
    scpi_measuring(SCPI_UNIT_VOLT, choice_entry(":CURSor:BYValue[?]", scpi_cursor_y<1>, kSource, SCPI_FLAG_VALUE)),
    scpi_measuring(SCPI_UNIT_SECOND, choice_entry(":CURSor:XDELta[?]", scpi_cursor_x_delta, kSource, SCPI_FLAG_VALUE)),
    scpi_measuring(SCPI_UNIT_VOLT, choice_entry(":CURSor:YDELta[?]", scpi_cursor_y_delta, kSource, SCPI_FLAG_VALUE)),
    scpi_measuring(SCPI_QTY_NONE, value_entry(":CURSor?", scpi_cursor_table)),
    scpi_measuring(SCPI_UNIT_VOLT, value_entry(":CURSor:XY:CAX[?]", scpi_cursor_xy_position<false, 0>)),
    scpi_measuring(SCPI_UNIT_VOLT, value_entry(":CURSor:XY:CBX[?]", scpi_cursor_xy_position<false, 1>)),
    scpi_measuring(SCPI_UNIT_VOLT, value_entry(":CURSor:XY:CAY[?]", scpi_cursor_xy_position<true, 0>)),
    scpi_measuring(SCPI_UNIT_VOLT, value_entry(":CURSor:XY:CBY[?]", scpi_cursor_xy_position<true, 1>)),
    scpi_measuring(SCPI_UNIT_VOLT, value_entry(":CURSor:XY:AXValue[?]", scpi_cursor_xy_position<false, 0>)),
    scpi_measuring(SCPI_UNIT_VOLT, value_entry(":CURSor:XY:BXValue[?]", scpi_cursor_xy_position<false, 1>)),
    scpi_measuring(SCPI_UNIT_VOLT, value_entry(":CURSor:XY:AYValue[?]", scpi_cursor_xy_position<true, 0>)),
    scpi_measuring(SCPI_UNIT_VOLT, value_entry(":CURSor:XY:BYValue[?]", scpi_cursor_xy_position<true, 1>)),
    scpi_measuring(SCPI_UNIT_VOLT, value_entry(":CURSor:XY:XDELta[?]", scpi_cursor_xy_readout<1, DELTA>)),
    scpi_measuring(SCPI_UNIT_VOLT, value_entry(":CURSor:XY:YDELta[?]", scpi_cursor_xy_readout<2, DELTA>)),
    scpi_measuring(SCPI_UNIT_VOLT, value_entry(":CURSor:XY:A:RADius[?]", scpi_cursor_xy_readout<3, A>)),
    scpi_measuring(SCPI_UNIT_VOLT, value_entry(":CURSor:XY:B:RADius[?]", scpi_cursor_xy_readout<3, B>)),
    scpi_measuring(SCPI_UNIT_VOLT, value_entry("CURSor:XY:DELTa:RADius[?]", scpi_cursor_xy_readout<3, DELTA>)),
    scpi_measuring(SCPI_UNIT_DEGREE, value_entry(":CURSor:XY:A:ANGLe[?]", scpi_cursor_xy_readout<4, A>)),
    scpi_measuring(SCPI_UNIT_DEGREE, value_entry(":CURSor:XY:B:ANGLe[?]", scpi_cursor_xy_readout<4, B>)),
    scpi_measuring(SCPI_UNIT_DEGREE, value_entry("CURSor:XY:DELTa:ANGLe[?]", scpi_cursor_xy_readout<4, DELTA>)),
    scpi_measuring(SCPI_QTY_NONE, value_entry(":CURSor:XY:A:PRODuct[?]", scpi_cursor_xy_readout<5, A>)),
    scpi_measuring(SCPI_QTY_NONE, value_entry(":CURSor:XY:B:PRODuct[?]", scpi_cursor_xy_readout<5, B>)),
    scpi_measuring(SCPI_QTY_NONE, value_entry("CURSor:XY:DELTa:PRODuct[?]", scpi_cursor_xy_readout<5, DELTA>)),
    scpi_measuring(SCPI_QTY_NONE, value_entry(":CURSor:XY:A:RATio[?]", scpi_cursor_xy_readout<6, A>)),
    scpi_measuring(SCPI_QTY_NONE, value_entry(":CURSor:XY:B:RATio[?]", scpi_cursor_xy_readout<6, B>)),
    scpi_measuring(SCPI_QTY_NONE, value_entry("CURSor:XY:DELTa:RATio[?]", scpi_cursor_xy_readout<6, DELTA>)),
    scpi_measuring(SCPI_QTY_NONE, value_entry(":CURSor:XY?", scpi_cursor_xy_table)),
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};
static_assert(sizeof kTable / sizeof kTable[0] == 40, "39 entries and the end mark");

} // namespace

void scpi_cmd_cursor_register() {
    static scpi_cmd_group group(":CURSor:", kTable);
}
