// The ":MATH#" table over the math controller and, for display, scale, offset and labels, the
// vertical controller's channel models. The header number n (1..12, else -222) addresses channel
// id n + 3. The rows that only make sense for MATH1..MATH4 (display, scale, offset, mode,
// operation, sources, label switch, range and the filter) refuse 5..12 with -108; selection,
// independent window, expression, label and unit take them (the label reaches the reference and
// FFT channels; the controller ignores the others). Sets take "mtxMainThread"; queries do not.
// Text parameters longer than their buffers are refused with -222, never cut or overrun.
#include "plugins/scpi/scpi_cmd/scpi_cmd_math.h"

#include "plugins/math/MathControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_table_rows.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/parser/scpi_units.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace scpi_record_cmd;

namespace {

constexpr int kErrParameterNotAllowed = -108;
constexpr int kFirstMath = 4;
constexpr int kMathChannels = 4;
constexpr std::size_t kExpressionBytes = 100;
constexpr std::size_t kTextParamBytes = 512;
constexpr std::uint32_t kStoredTextBytes = 17; // 16 characters and the terminator
constexpr int kFilterLow = 0, kFilterHigh = 1;

const scpi_choice_t kSwitch[] = {{"0", 0}, {"1", 1}, {"OFF", 0}, {"ON", 1}};
const scpi_choice_t kStep[] = {{"UP", 0}, {"DOWN", 1}};
const scpi_choice_t kModes[] = {{"BASic", 0}, {"ADVance", 1}, {"FILTer", 2}, {"BAS", 0}, {"ADV", 1}, {"FILT", 2}};
const scpi_choice_t kOperations[] = {{"ADD", 0},  {"SUBTract", 1}, {"MULTiply", 2}, {"DIVide", 3},
                                     {"SUBT", 1}, {"MULT", 2},     {"DIV", 3}};
const scpi_choice_t kSources[] = {{"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3},
                                  {"CHAN1", 0},    {"CHAN2", 1},    {"CHAN3", 2},    {"CHAN4", 3}};
const scpi_choice_t kRanges[] = {{"SCReen", 0}, {"CURSor", 1}};
const scpi_choice_t kFilterTypes[] = {{"LP", 0}, {"HP", 1}, {"BP", 2}, {"BS", 3}};

MathControl* mc() { return math_controller_exists() ? get_math_controller() : nullptr; }

enum class Suffix {
    math_only, // 5..12 refused with -108
    any,       // 1..12
};

// The channel id of the header number; -1 when refused (-222, or -108 for a math-only row).
int math_channel(scpi_context_t* ctx, Suffix which) {
    int n = 0;
    const int idx = scpi_param_get_suffix(ctx, 0, &n) ? scpi_channel_index(n) : -1;
    if (idx < 0)
        return refuse(ctx, kErrDataOutOfRange);
    if (which == Suffix::math_only && idx >= kMathChannels)
        return refuse(ctx, kErrParameterNotAllowed);
    return idx + kFirstMath;
}

// The channel and then the count: the header number alone for a query, one value more for a set.
int checked_channel(scpi_context_t* ctx, int op, Suffix which) {
    const int ch = math_channel(ctx, which);
    if (ch < 0 || !count_is(ctx, op == 0 ? 1 : 2))
        return -1;
    return ch;
}

bool read_choice(scpi_context_t* ctx, int slot, int* v) {
    if (scpi_param_kind_is(ctx, slot, SCPI_VAL_CHOICE) && scpi_param_get_enum(ctx, slot, v))
        return true;
    scpi_error_push(ctx, kErrDataOutOfRange);
    return false;
}

bool read_number(scpi_context_t* ctx, double* v) {
    if (scpi_param_get_double(ctx, 1, v) && std::isfinite(*v))
        return true;
    scpi_error_push(ctx, kErrDataOutOfRange);
    return false;
}

bool read_text(scpi_context_t* ctx, char* dst, std::size_t size) {
    if (scpi_param_kind_is(ctx, 1, SCPI_VAL_STRING) && scpi_param_get_string(ctx, 1, dst, size))
        return true;
    scpi_error_push(ctx, kErrDataOutOfRange);
    return false;
}

// A reply string written as built (the dispatcher adds no line end).
int answer_text(scpi_value_t* value, const char* text) {
    scpi_value_set_string(value, text, static_cast<unsigned>(std::strlen(text)));
    return 1;
}

bool read_value(scpi_context_t* ctx, int* v) { return read_choice(ctx, 1, v); }
bool read_value(scpi_context_t* ctx, double* v) { return read_number(ctx, v); }

// One setting row: the channel and the count checked; a query fills the reply, a set reads its
// value (a choice or a number) and applies it under the lock.
template <typename V, typename Get, typename Set>
int setting(scpi_context_t* ctx, int op, scpi_value_t* value, Suffix which, const char* name, Get get, Set set) {
    const int ch = checked_channel(ctx, op, which);
    if (ch < 0)
        return -1;
    if (op == 0)
        return get(ch, value) ? 1 : -1;
    V v{};
    if (!read_value(ctx, &v))
        return -1;
    scpi_main_lock lk(name);
    if (!lk.owns_lock())
        return -1;
    return set(ch, v) ? 1 : -1;
}

// One choice setting of the math controller.
template <int (MathControl::*Get)(int), int (MathControl::*Set)(int, int, bool)>
int controller_choice(scpi_context_t* ctx, int op, scpi_value_t* value, Suffix which, const char* name) {
    MathControl* c = mc();
    if (!c)
        return -1;
    return setting<int>(
        ctx, op, value, which, name,
        [c](int ch, scpi_value_t* r) {
            scpi_value_set_enum(r, (c->*Get)(ch));
            return true;
        },
        [c](int ch, int v) {
            (c->*Set)(ch, v, true);
            return true;
        });
}

// A switch of a channel model: the query answers 0 or 1.
template <typename Set>
int model_switch(scpi_context_t* ctx, int op, scpi_value_t* value, const char* name, bool (YModel::*get)(), Set set) {
    YControl* y = get_y_controller();
    if (!y)
        return -1;
    return setting<int>(
        ctx, op, value, Suffix::math_only, name,
        [y, get](int ch, scpi_value_t* r) {
            YModel* m = y->get_model(ch);
            if (m)
                scpi_value_set_enum(r, (m->*get)() ? 1 : 0);
            return m != nullptr;
        },
        [y, set](int ch, int v) { return set(y, ch, v != 0); });
}

// The channel model of a row and its vertical controller.
struct Target {
    int ch = -1;
    YControl* y = nullptr;
    YModel* m = nullptr;
};

Target model_target(scpi_context_t* ctx, int op, Suffix which) {
    Target t;
    t.ch = checked_channel(ctx, op, which);
    t.y = get_y_controller();
    if (t.ch >= 0 && t.y)
        t.m = t.y->get_model(t.ch);
    return t;
}

// ---------------------------------------------------------------- handlers

int scpi_math_enable(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return model_switch(ctx, op, value, __func__, &YModel::get_active, [](YControl* y, int ch, bool on) {
        y->set_channel_active(ch, on);
        return true;
    });
}

// The scale and offset queries answer "%e\n", without a carriage return.
int scpi_math_scale(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const Target t = model_target(ctx, op, Suffix::math_only);
    if (!t.m)
        return -1;
    if (op == 0) {
        // In the volts per division the set takes and the screen shows: with the source's
        // probe factor (a math of a 10X channel set to 1 V/div read 0.1).
        char text[64];
        std::snprintf(text, sizeof text, "%e\n", t.y->get_scale_value(t.ch));
        return answer_text(value, text);
    }
    int step = -1;
    double v = 0;
    if (scpi_param_kind_is(ctx, 1, SCPI_VAL_CHOICE)) {
        if (!read_choice(ctx, 1, &step))
            return -1;
    } else if (!read_number(ctx, &v)) {
        return -1;
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    if (step >= 0) {
        t.y->adjust_scale(t.ch, step == 0 ? 1 : -1);
    } else {
        t.y->set_scale_value(t.ch, true, v);
        t.y->adjust_scale(t.ch, 0);
    }
    return 1;
}

int scpi_math_offset(scpi_context_t* ctx, int op, scpi_value_t* value) {
    YControl* y = get_y_controller();
    if (!y)
        return -1;
    return setting<double>(
        ctx, op, value, Suffix::math_only, __func__,
        [y](int ch, scpi_value_t* r) {
            char text[64];
            std::snprintf(text, sizeof text, "%e\n", static_cast<double>(y->get_offset(ch)));
            return answer_text(r, text) == 1;
        },
        [y](int ch, double v) {
            y->set_offset(ch, true, v);
            y->move_position(ch, 0);
            return true;
        });
}

int scpi_math_type(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return controller_choice<&MathControl::get_math_type, &MathControl::set_math_type>(ctx, op, value,
                                                                                       Suffix::math_only, __func__);
}

int scpi_math_operation(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return controller_choice<&MathControl::get_base_opt, &MathControl::set_base_opt>(ctx, op, value,
                                                                                     Suffix::math_only, __func__);
}

// The second header number picks source 1 or 2; another number in 0..18 sets nothing, and its
// query is refused with -222 rather than left without an answer.
int scpi_math_basesrc(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const int ch = math_channel(ctx, Suffix::math_only);
    MathControl* c = mc();
    if (ch < 0 || !c)
        return -1;
    int n = 0;
    const int slot = scpi_param_get_suffix(ctx, 1, &n) ? scpi_index_check(n) : -1;
    if (slot < 0)
        return refuse(ctx, kErrDataOutOfRange);
    if (op == 0) {
        if (slot != 1 && slot != 2)
            return refuse(ctx, kErrDataOutOfRange);
        scpi_value_set_enum(value, slot == 1 ? c->get_src1(ch) : c->get_src2(ch));
        return 1;
    }
    int v = 0;
    if (!read_choice(ctx, 2, &v))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    if (slot == 1)
        c->set_src1(ch, v, true);
    else if (slot == 2)
        c->set_src2(ch, v, true);
    return 1;
}

// The set takes no value: the header's channel becomes the active math channel (the setting
// keeps MATH1..MATH4, so 5..12 select MATH4).
int scpi_math_select(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const int ch = math_channel(ctx, Suffix::any);
    MathControl* c = mc();
    if (ch < 0 || !count_is(ctx, 1) || !c)
        return -1;
    if (op == 0) {
        scpi_value_set_enum(value, c->get_math_active_ch() == ch ? 1 : 0);
        return 1;
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    c->set_math_active_ch(ch, true);
    return 1;
}

int scpi_math_indpendent(scpi_context_t* ctx, int op, scpi_value_t* value) {
    MathControl* c = mc();
    if (!c)
        return -1;
    return setting<int>(
        ctx, op, value, Suffix::any, __func__,
        [c](int, scpi_value_t* r) {
            scpi_value_set_enum(r, c->get_math_indep_win());
            return true;
        },
        [c](int, int v) {
            c->set_math_indep_win(v, true);
            return true;
        });
}

// The expression is stored only when it splits into tokens and passes the editor's grammar; a
// failing one fails the command and leaves the stored text. The query answers the stored text.
int scpi_advance_expression(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const int ch = checked_channel(ctx, op, Suffix::any);
    MathControl* c = mc();
    if (ch < 0 || !c)
        return -1;
    char text[kExpressionBytes] = {};
    if (op == 0) {
        c->get_expression(ch, text, sizeof text);
        text[sizeof text - 1] = '\0';
        char line[kExpressionBytes + 2];
        std::snprintf(line, sizeof line, "%s\r\n", text);
        return answer_text(value, line);
    }
    if (!read_text(ctx, text, sizeof text))
        return -1;
    std::vector<input_factor> tokens;
    if (!MathControl::split_expression(text, tokens) || !MathControl::check_expression(tokens, nullptr))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    c->set_expression(ch, text, kExpressionBytes, true);
    return 1;
}

int scpi_label_enable(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return model_switch(ctx, op, value, __func__, &YModel::get_label_en, [](YControl* y, int ch, bool on) {
        YModel* m = y->get_model(ch);
        if (m)
            m->set_label_en(on, true);
        return m != nullptr;
    });
}

// The label of channel id n + 3: 5..8 reach REFA..REFD, 9..12 FFT1..FFT4. At most 16
// characters are kept.
int scpi_label_str(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const Target t = model_target(ctx, op, Suffix::any);
    if (!t.m)
        return -1;
    if (op == 0) {
        char label[kStoredTextBytes] = {};
        t.m->get_label(label, sizeof label);
        char line[kStoredTextBytes + 2];
        std::snprintf(line, sizeof line, "%s\r\n", label);
        return answer_text(value, line);
    }
    char text[kTextParamBytes] = {};
    if (!read_text(ctx, text, sizeof text))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    t.m->set_label(text, kStoredTextBytes, true);
    return 1;
}

// The unit query answers the text without a line end; channels beyond MATH4 have none.
int scpi_expr_unit(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const int ch = checked_channel(ctx, op, Suffix::any);
    MathControl* c = mc();
    if (ch < 0 || !c)
        return -1;
    if (op == 0) {
        char unit[kStoredTextBytes] = {};
        c->get_expression_unit(ch, unit, sizeof unit);
        unit[sizeof unit - 1] = '\0';
        return answer_text(value, unit);
    }
    char text[kTextParamBytes] = {};
    if (!read_text(ctx, text, sizeof text))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    c->set_expression_unit(ch, text, kStoredTextBytes, true);
    return 1;
}

int scpi_math_range(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return controller_choice<&MathControl::get_advance_range, &MathControl::set_advance_range>(
        ctx, op, value, Suffix::math_only, __func__);
}

// The filter rows address one of the four math channels' filters: 5..12 reach none and are
// refused like the sibling rows.
int scpi_math_filter_type(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return controller_choice<&MathControl::get_filter_type, &MathControl::set_filter_type>(
        ctx, op, value, Suffix::math_only, __func__);
}

// The controller keeps a cut-off as a whole percentage of the filter's reference frequency, so
// the query answers the frequency that was kept.
template <int Which>
int filter_freq(scpi_context_t* ctx, int op, scpi_value_t* value, const char* name) {
    MathControl* c = mc();
    if (!c)
        return -1;
    return setting<double>(
        ctx, op, value, Suffix::math_only, name,
        [c](int ch, scpi_value_t* r) {
            scpi_value_set_double(r, Which == kFilterHigh ? c->get_filter_freq_high(ch) : c->get_filter_freq_low(ch), 0);
            return true;
        },
        [c](int ch, double hz) {
            c->set_filter_freq(ch, Which, true, hz);
            return true;
        });
}

int scpi_math_filter_freq_high(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return filter_freq<kFilterHigh>(ctx, op, value, __func__);
}

int scpi_math_filter_freq_low(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return filter_freq<kFilterLow>(ctx, op, value, __func__);
}

const scpi_cmd_entry_t kTable[] = {
    choice_entry(":MATH#:DISPlay[?]", scpi_math_enable, kSwitch),
    scpi_measuring(SCPI_QTY_FOLLOWS,
                   choice_entry(":MATH#:SCALe[?]", scpi_math_scale, kStep, SCPI_FLAG_CHOICE | SCPI_FLAG_VALUE)),
    scpi_measuring(SCPI_UNIT_VOLT, value_entry(":MATH#:OFFSet[?]", scpi_math_offset)),
    choice_entry(":MATH#:MODe[?]", scpi_math_type, kModes),
    choice_entry(":MATH#:OPERation[?]", scpi_math_operation, kOperations),
    choice_entry(":MATH#:SOURce#[?]", scpi_math_basesrc, kSources),
    choice_entry(":MATH#:SELect[?]", scpi_math_select, kSwitch),
    choice_entry(":MATH#:INDPendent[?]", scpi_math_indpendent, kSwitch),
    scpi_measuring(SCPI_QTY_TEXT, value_entry(":MATH#:EXPRession[?]", scpi_advance_expression)),
    choice_entry(":MATH#:LABel:ENABle[?]", scpi_label_enable, kSwitch),
    scpi_measuring(SCPI_QTY_TEXT, value_entry(":MATH#:LABel[?]", scpi_label_str)),
    scpi_measuring(SCPI_QTY_TEXT, value_entry(":MATH#:UNITs[?]", scpi_expr_unit)),
    choice_entry(":MATH#:RANGe[?]", scpi_math_range, kRanges),
    choice_entry(":MATH#:FILTer:TYPE[?]", scpi_math_filter_type, kFilterTypes),
    scpi_measuring(SCPI_UNIT_HERTZ, value_entry(":MATH#:FILTer:FREQuency:HIGH[?]", scpi_math_filter_freq_high)),
    scpi_measuring(SCPI_UNIT_HERTZ, value_entry(":MATH#:FILTer:FREQuency:LOW[?]", scpi_math_filter_freq_low)),
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void scpi_cmd_math_register() {
    static scpi_cmd_group group(":MATH#", kTable);
}
