// The ":TIMebase" table over the timebase controller, the channel order and the area zoom.
// Commands act on the selected channel. Sets take "mtxMainThread"; the timebase refuses zoom,
// mode, position and scale changes while a recording runs: the refusal keeps its prompt and
// is reported with -221.
#include "plugins/scpi/scpi_cmd/scpi_cmd_timebase.h"

#include "core/acquire/AcqLinks.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/horizontal/XControl.h"
#include "core/area_zoom/kel_area_zoom_control.h"
#include "plugins/cursor/kel_cursor_control.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_table_rows.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_trigger.h"
#include "plugins/scpi/parser/scpi_units.h"
#include "core/horizontal/x_scale_table.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

using namespace scpi_record_cmd;

namespace {

const scpi_choice_t kTimebaseType[] = {{"YT", 0}, {"XY", 1}};
const scpi_choice_t kXySource[] = {{"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3},
                                   {"CHAN1", 0},    {"CHAN2", 1},    {"CHAN3", 2},    {"CHAN4", 3}};
const scpi_choice_t kSwitch[] = {{"0", 0}, {"1", 1}, {"OFF", 0}, {"ON", 1}};
const scpi_choice_t kStep[] = {{"UP", 0}, {"DOWN", 1}};
const scpi_choice_t kReference[] = {{"CENTer", 0}, {"LB", 1}, {"RB", 2}, {"TRIGger", 3}, {"CENT", 0}, {"TRIG", 3}};
const scpi_choice_t kTimebaseMode[] = {{"MAIN", 0}, {"WINDow", 1}};

// The allowed XY source pairs: the X source is always the lower channel.
struct XyPair {
    int x, y;
};
constexpr XyPair kXyPairs[] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};

constexpr double kPsPerSecond = 1e12;
constexpr double kHalfScreenDivisions = 5;
constexpr std::uint8_t kCursorScreen = 2; // the cursor type that measures on the screen

XControl* xc() { return get_x_controller(); }
int channel() { return ChannelOrder::instance().selected(); }
// After a timebase setter: whether a recording in progress refused it.
bool recording() { return acq_links().record_state() == 1; }

bool pair_allowed(int x, int y) {
    for (const XyPair& p : kXyPairs)
        if (p.x == x && p.y == y)
            return true;
    return false;
}


// Parameter 0 as UP (+1) or DOWN (-1); 0 when it is no step choice.
int step_of(scpi_context_t* ctx) {
    int v = 0;
    if (!scpi_param_kind_is(ctx, 0, SCPI_VAL_CHOICE) || !scpi_param_get_enum(ctx, 0, &v))
        return 0;
    return v == 0 ? 1 : -1;
}

double away_from_zero(double v) { return v > 0 ? std::ceil(v) : std::floor(v); }

// Moves the main or zoom timebase so that its trigger sits `ps` picoseconds from the centre.
int set_offset_ps(scpi_context_t* ctx, XControl* x, bool zoom, double ps) {
    const int ch = channel();
    if (zoom) {
        // The zoom window's place is its own record, from which its time and centre follow:
        // moved the way the knob moves it, so it also stays inside the main screen. Its width
        // there is brought up to the present scales first (a scale set by number leaves it).
        x->adjust_zoom_scale(ch, 0);
        const int points = x->time_to_point(x->get_scale_time(ch, true), ps);
        const std::int64_t delta = points - x->get_zoom_position(ch);
        x->adjust_zoom_position(ch, static_cast<int>(std::clamp<std::int64_t>(delta, INT32_MIN, INT32_MAX)));
    } else {
        x->set_depth(ch, x->time_to_point(x->get_scale_time(ch, false), ps), false, true);
    }
    x->move_position(ch, 0);
    return recording() ? refuse(ctx) : 1;
}

// Reads parameter 0 as a number (-222 otherwise).
bool read_number(scpi_context_t* ctx, double* v) {
    if (scpi_param_get_double(ctx, 0, v) && !std::isnan(*v))
        return true;
    scpi_error_push(ctx, kErrDataOutOfRange);
    return false;
}

// One timebase setting read as a choice: its query value and its set under "mtxMainThread".
// A guarded setting is one the timebase refuses while a recording runs.
struct XChoice {
    int (*get)(XControl* x);
    void (*set)(XControl* x, int v);
    bool guarded;
};

template <const XChoice& S>
int x_choice(scpi_context_t* ctx, int op, scpi_value_t* value) {
    XControl* x = xc();
    if (!count_is(ctx, op == 0 ? 0 : 1) || !x)
        return -1;
    if (op == 0) {
        scpi_value_set_enum(value, S.get(x));
        return 1;
    }
    int v = 0;
    if (!read_enum(ctx, &v))
        return -1;
    scpi_main_lock lk("scpi_timebase_setting");
    if (!lk.owns_lock())
        return -1;
    S.set(x, v);
    return S.guarded && recording() ? refuse(ctx) : 1;
}

// The zoom window on or off (":TIMebase:EXTend:ENABle", ":TIMebase:MODe").
constexpr XChoice kZoom{[](XControl* x) { return x->is_zoom_enabled() ? 1 : 0; },
                        [](XControl* x, int v) {
                            x->set_zoom_enable(v != 0, true);
                            x->update_scale(0, 0);
                            // The window a client sets next is not reset by the view later.
                            kel_area_zoom_control::get_instance().reset_for_switch(x->is_zoom_enabled());
                        },
                        true};
// XY or YT; writing the XY sources again opens both source channels, and the cursors go to
// the screen type.
constexpr XChoice kType{[](XControl* x) { return x->get_timebase_mode() != 0 ? 1 : 0; },
                        [](XControl* x, int v) {
                            x->set_timebase_mode(static_cast<std::uint8_t>(v), true);
                            if (recording())
                                return;
                            x->set_xy_source_x(x->get_xy_source_x(), true);
                            x->set_xy_source_y(x->get_xy_source_y(), true);
                            kel_cursor_control::instance().set_type(kCursorScreen, true);
                        },
                        true};
constexpr XChoice kRoll{[](XControl* x) { return int(x->get_roll_en()); },
                        [](XControl* x, int v) { x->set_roll_en(static_cast<std::uint8_t>(v), true); }, false};
constexpr XChoice kReferenceMode{[](XControl* x) { return int(x->get_extend_mode()); },
                                 [](XControl* x, int v) { x->set_extend_mode(static_cast<std::uint8_t>(v), true); },
                                 false};
constexpr XChoice kVernier{[](XControl* x) { return x->get_fine_tuning(channel(), false) ? 1 : 0; },
                           [](XControl* x, int v) { x->set_fine_tuning(channel(), v != 0, false, true); }, false};

int scpi_timebase_xy(scpi_context_t* ctx, int op, scpi_value_t* value) {
    XControl* x = xc();
    if (!x)
        return -1;
    if (op == 0) {
        const int sx = x->get_xy_source_x(), sy = x->get_xy_source_y();
        if (sx > 3 || sy > 3)
            return 1;
        char text[32];
        const int n = std::snprintf(text, sizeof text, "%s,%s", kXySource[sx].name, kXySource[sy].name);
        scpi_value_set_string(value, text, static_cast<unsigned>(n));
        return 1;
    }
    if (!count_is(ctx, 2))
        return -1;
    int sx = 0, sy = 0;
    if (!scpi_param_kind_is(ctx, 0, SCPI_VAL_CHOICE) || !scpi_param_kind_is(ctx, 1, SCPI_VAL_CHOICE) ||
        !scpi_param_get_enum(ctx, 0, &sx) || !scpi_param_get_enum(ctx, 1, &sy))
        return refuse(ctx, kErrDataOutOfRange);
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    if (!pair_allowed(sx, sy))
        return -1;
    x->set_xy_source_x(static_cast<std::uint8_t>(sx), true);
    x->set_xy_source_y(static_cast<std::uint8_t>(sy), true);
    return 1;
}

// Offset of the main (":TIMebase:OFFSet") or zoom (":TIMebase:WINDow:OFFSet") timebase, s.
template <bool Zoom>
int offset(scpi_context_t* ctx, int op, scpi_value_t* value) {
    XControl* x = xc();
    if (!count_is(ctx, op == 0 ? 0 : 1) || !x)
        return -1;
    if (op == 0) {
        scpi_value_set_double(value, x->get_time(channel(), Zoom) / kPsPerSecond, 0);
        return 1;
    }
    double v = 0;
    if (!read_number(ctx, &v))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    const double ps = v * kPsPerSecond;
    return set_offset_ps(ctx, x, Zoom, Zoom ? ps : away_from_zero(ps));
}

int scpi_timebase_position(scpi_context_t* ctx, int op, scpi_value_t* value) {
    XControl* x = xc();
    if (!count_is(ctx, op == 0 ? 0 : 1) || !x)
        return -1;
    const int ch = channel();
    if (op == 0) {
        const double scale = x->get_scale_time(ch, false);
        scpi_value_set_double(value, scale != 0 ? x->get_time(ch, false) / scale : 0, 0);
        return 1;
    }
    double v = 0;
    if (!read_number(ctx, &v))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    const double divisions = std::fmin(std::fmax(v, -kHalfScreenDivisions), kHalfScreenDivisions);
    return set_offset_ps(ctx, x, false, away_from_zero(divisions * x->get_scale_time(ch, false)));
}

// Time per division of the main (":TIMebase:SCALe") or zoom (":TIMebase:WINDow:SCALe")
// timebase, s; a step moves to the neighbouring scale.
template <bool Zoom>
int scale(scpi_context_t* ctx, int op, scpi_value_t* value) {
    XControl* x = xc();
    if (!count_is(ctx, op == 0 ? 0 : 1) || !x)
        return -1;
    const int ch = channel();
    if (op == 0) {
        const double ps = Zoom ? get_scale_table_time(x->get_scale_index(ch, true)) : x->get_scale_time(ch, false);
        scpi_value_set_double(value, ps / kPsPerSecond, 0);
        return 1;
    }
    const int step = step_of(ctx);
    double v = 0;
    if (step == 0 && !read_number(ctx, &v))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    if (x->is_zoom_enabled())
        x->set_timebase_select(Zoom ? TIMEBASE_SELECT_ZOOM : TIMEBASE_SELECT_MAIN, true);
    if (step != 0) {
        if (Zoom)
            x->adjust_zoom_scale(ch, step);
        else
            x->update_scale(ch, step);
    } else if (Zoom) {
        // The zoom view's window on the main screen (its box, its factor and the pane's time
        // labels) is the area zoom's: it takes the new width, as the factor box's keys set it.
        const int index = find_scale_index(v * kPsPerSecond);
        x->set_scale_index(ch, index, true, true);
        const double zoom_ps = get_scale_table_time(index), main_ps = x->get_scale_time(ch, false);
        if (zoom_ps > 0 && main_ps > 0)
            kel_area_zoom_control::get_instance().set_hor_mul(main_ps / zoom_ps, true);
    } else {
        const double ps = std::trunc(v * kPsPerSecond);
        x->set_scale_time(ch, false, true, ps < 0 ? 0 : ps);
    }
    // The zoom window follows a new main time base here, before the next command reads it:
    // the zoom view's own follow runs in its deferred update.
    if (!Zoom)
        kel_area_zoom_control::get_instance().follow_main_timebase();
    return recording() ? refuse(ctx) : 1;
}

int scpi_timebase_extend_area(scpi_context_t* ctx, int op, scpi_value_t* value) {
    kel_area_zoom_control& z = kel_area_zoom_control::get_instance();
    if (op == 0) {
        char text[128];
        const int n = std::snprintf(text, sizeof text, "%e,%e,%e,%e\n", z.get_left_time(), z.get_top_voltage(),
                                    z.get_right_time(), z.get_bottom_voltage());
        scpi_value_set_string(value, text, static_cast<unsigned>(n));
        return 1;
    }
    if (!count_is(ctx, 4))
        return -1;
    double v[4];
    for (int i = 0; i < 4; ++i)
        if (!scpi_param_kind_is(ctx, i, SCPI_VAL_NUMBER) || !scpi_param_get_double(ctx, i, &v[i]) ||
            std::isnan(v[i]))
            return refuse(ctx, kErrDataOutOfRange);
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    // Both edges of a pair at once, so that neither is clamped against the old window.
    z.set_area_time(v[0], v[2], true, true);
    z.set_top_voltage(v[1], true);
    z.set_bottom_voltage(v[3], true);
    z.set_top_voltage(v[1], true);
    return 1;
}

// A zoom factor: horizontal (":TIMebase:EXTend:X:SCALe") or vertical (":...:Y:SCALe").
template <bool Vertical>
int zoom_factor(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    kel_area_zoom_control& z = kel_area_zoom_control::get_instance();
    if (op == 0) {
        scpi_value_set_double(value, Vertical ? z.get_ver_mul() : z.get_hor_mul(), 0);
        return 1;
    }
    const int step = step_of(ctx);
    double v = 0;
    if (step == 0 && !read_number(ctx, &v))
        return -1;
    // A factor shows a part of the screen: 1 the whole of it, nothing below. Taken, a factor
    // under 1 (a negative one too) laid the window's edges past each other.
    if (step == 0 && !(v >= 1))
        return refuse(ctx, kErrDataOutOfRange);
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    if (Vertical)
        step != 0 ? z.step_ver_mul(step, true) : z.set_ver_mul(v, true);
    else
        step != 0 ? z.step_hor_mul(step, true) : z.set_hor_mul(v, true);
    return 1;
}

// The reference has no position of its own: the query answers where the reference mode puts
// it, in divisions from the centre (the trigger's own position for TRIGger). A set is taken
// and changes nothing.
int scpi_timebase_hreference_position(scpi_context_t* ctx, int op, scpi_value_t* value) {
    XControl* x = xc();
    if (!x)
        return -1;
    if (op == 1)
        return 1;
    double divisions = 0;
    switch (x->get_extend_mode()) {
    case EXTEND_LEFT: divisions = -kHalfScreenDivisions; break;
    case EXTEND_RIGHT: divisions = kHalfScreenDivisions; break;
    case EXTEND_TRIGGER: {
        const int ch = channel();
        const double scale = x->get_scale_time(ch, false);
        divisions = scale != 0 ? x->get_time(ch, false) / scale : 0;
        break;
    }
    default: break;
    }
    scpi_value_set_double(value, divisions, 0);
    return 1;
}

// The trigger holdoff, in seconds: the same setting, limits and conversion as
// ":TRIGger:HOLDoff".
int scpi_timebase_holdoff_time(scpi_context_t* ctx, int op, scpi_value_t* value) {
    static const scpi_handler_t holdoff = [] {
        for (const scpi_cmd_entry_t* e = scpi_trigger_table(); e && e->pattern; ++e)
            if (std::strcmp(e->pattern, ":TRIGger:HOLDoff[?]") == 0)
                return e->handler;
        return static_cast<scpi_handler_t>(nullptr);
    }();
    return holdoff ? holdoff(ctx, op, value) : -1;
}

template <std::size_t N>
constexpr scpi_cmd_entry_t both_entry(const char* pattern, scpi_handler_t h, const scpi_choice_t (&c)[N],
                                      std::uint64_t quantity) {
    return choice_entry(pattern, h, c, SCPI_FLAG_CHOICE | SCPI_FLAG_VALUE, quantity);
}

// The zoom window's corners: left time, top level, right time, bottom level.
constexpr std::uint64_t kAreaCorners =
    scpi_quantities(SCPI_UNIT_SECOND, SCPI_UNIT_VOLT, SCPI_UNIT_SECOND, SCPI_UNIT_VOLT);

const scpi_cmd_entry_t kTable[] = {
    choice_entry(":TIMebase:TYPe[?]", x_choice<kType>, kTimebaseType),
    choice_entry(":TIMebase:XY[?]", scpi_timebase_xy, kXySource),
    choice_entry(":TIMebase:EXTend:ENABle[?]", x_choice<kZoom>, kSwitch),
    value_entry(":TIMebase:OFFSet[?]", offset<false>, SCPI_UNIT_SECOND),
    value_entry(":TIMebase:EXTend:AREa[?]", scpi_timebase_extend_area, kAreaCorners),
    both_entry(":TIMebase:SCALe[?]", scale<false>, kStep, SCPI_UNIT_SECOND),
    both_entry(":TIMebase:EXTend:X:SCALe[?]", zoom_factor<false>, kStep, SCPI_QTY_NONE),
    both_entry(":TIMebase:EXTend:Y:SCALe[?]", zoom_factor<true>, kStep, SCPI_QTY_NONE),
    choice_entry(":TIMebase:ROLL[?]", x_choice<kRoll>, kSwitch),
    choice_entry(":TIMebase:HREFerence:MODe[?]", x_choice<kReferenceMode>, kReference),
    value_entry(":TIMebase:HREFerence:POSition[?]", scpi_timebase_hreference_position, SCPI_QTY_NONE),
    choice_entry(":TIMebase:VERNier[?]", x_choice<kVernier>, kSwitch),
    choice_entry(":TIMebase:MODe[?]", x_choice<kZoom>, kTimebaseMode),
    value_entry(":TIMebase:WINDow:OFFSet[?]", offset<true>, SCPI_UNIT_SECOND),
    both_entry(":TIMebase:SCALe[?]", scale<false>, kStep, SCPI_UNIT_SECOND),
    both_entry(":TIMebase:WINDow:SCALe[?]", scale<true>, kStep, SCPI_UNIT_SECOND),
    value_entry(":TIMebase:HOLDoff[?]", scpi_timebase_holdoff_time, SCPI_UNIT_SECOND),
    value_entry(":TIMebase:POSition[?]", scpi_timebase_position, SCPI_QTY_NONE),
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void scpi_cmd_timebase_register() {
    static scpi_cmd_group group(":TIMebase", kTable);
}
