// The ":CHANnel#" table over the vertical controller, its channel models, the probe settings
// and the channel-board link. The header number 1..12 addresses a channel id 0..11 (CH1..CH4,
// MATH1..MATH4, REFA..REFD); each command maps it one of three ways (Ids). Sets take
// "mtxMainThread"; a setting that changed an analog channel's cell pushes its hardware command.
#include "plugins/scpi/scpi_cmd/scpi_cmd_channel.h"

#include "core/channel_board/ChannelBoard.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/channel_board/ProbeControl.h"
#include "data/language/PromptManager.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_table_rows.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using namespace scpi_record_cmd;

namespace {

const scpi_choice_t kBandwidth[] = {{"FULL", 0}, {"20MHz", 1}, {"20M", 1}, {"20000000", 1}};
const scpi_choice_t kCoupling[] = {{"DC", 0}, {"AC", 1}, {"GND", 2}};
const scpi_choice_t kImpedance[] = {{"1000000", 0}, {"1M", 0}, {"50", 1}};
const scpi_choice_t kSwitch[] = {{"0", 0}, {"1", 1}, {"OFF", 0}, {"ON", 1}};
const scpi_choice_t kStep[] = {{"UP", 0}, {"DOWN", 1}};
const scpi_choice_t kUnit[] = {{"VOLTs", 0}, {"AMPeres", 1}, {"WATTs", 2}, {"UNKNown", 3},
                               {"VOLT", 0},  {"AMP", 1},     {"WATT", 2},  {"UNKN", 3}};
const scpi_choice_t kProbeButton[] = {{"RSTop", 0}, {"SINGle", 1}, {"PSCReen", 2},
                                      {"RST", 0},   {"SING", 1},   {"PSCR", 2}};

constexpr int kErrParameterNotAllowed = -108;
constexpr int kUnitAmperes = 1;
constexpr int kBandwidthFull = 0;
constexpr int kBandwidth20M = 1;
constexpr int kBandwidthCustom = 2;
constexpr double k20MHz = 2e7;
constexpr int kCustomMinHz = 50;
constexpr int kCustomMaxHz = 500000000;
constexpr double kPositionPerDivision = 500;
constexpr int kLabelMaxRead = 256;

// Prompts of the vernier.
constexpr int kPromptFineOn = 18;
constexpr int kPromptFineOff = 19;

// Probe identity: four fields in a 100-byte reply; each field is cut so that the four, the
// commas and the line end always fit.
constexpr std::size_t kIdentityReply = 100;
constexpr std::size_t kIdentityField = (kIdentityReply - 1 - 3 - 2) / 4;
const char* const kNoProbe = "***";

enum class Ids {
    analog,    // CH1..CH4 only; the others are refused with -108 and no reply
    ref_shift, // 5..8 address the reference channels like 9..12
    all,
};

YControl* yc() { return get_y_controller(); }

// The command's parameter count (suffix plus a set's value) and its channel id.
// >= 0: the id; -1: refused with an error; -2: refused with -108, nothing to answer.
int channel_id(scpi_context_t* ctx, int op, Ids ids, int set_params = 1) {
    if (!count_is(ctx, op == 0 ? 1 : 1 + set_params))
        return -1;
    int n = 0;
    const int id = scpi_param_get_suffix(ctx, 0, &n) ? scpi_channel_index(n) : -1;
    if (id < 0) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    if (ids == Ids::analog && id >= PHY_CH_COUNT) {
        scpi_error_push(ctx, kErrParameterNotAllowed);
        return -2;
    }
    if (ids == Ids::ref_shift && id >= 4 && id <= 7)
        return id + 4;
    return id;
}

// The channel a command addresses: its id and model, or what the handler returns when the
// header number or the parameter count is refused.
struct Target {
    int id = -1;
    YControl* y = nullptr;
    YModel* m = nullptr;
    int fail = -1;
};

Target target(scpi_context_t* ctx, int op, Ids ids, int set_params = 1) {
    Target t;
    t.id = channel_id(ctx, op, ids, set_params);
    t.y = yc();
    if (t.id == -2)
        t.fail = 2; // -108 queued: the handler answers nothing itself
    else if (t.id >= 0 && t.y)
        t.m = t.y->get_model(t.id);
    return t;
}

bool read_choice(scpi_context_t* ctx, int* v) {
    if (scpi_param_kind_is(ctx, 1, SCPI_VAL_CHOICE) && scpi_param_get_enum(ctx, 1, v))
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

// After a model setter: the analog channels bring a changed cell to the hardware.
template <typename T>
void push_if_changed(YModel* m, T before, T after, int command) {
    if (before != after && m->is_physical())
        hw_push_command(command);
}

// One channel setting read as a choice or as a number: its query value and its set, run
// under "mtxMainThread", which answers 0 when taken or the error that refuses it.
template <typename V>
struct ModelSetting {
    Ids ids;
    V (*get)(const Target& t);
    int (*set)(const Target& t, V v);
};
using ModelChoice = ModelSetting<int>;
using ModelNumber = ModelSetting<double>;

template <typename V>
int apply(scpi_context_t* ctx, const ModelSetting<V>& s, const Target& t, V v) {
    scpi_main_lock lk("scpi_channel_setting");
    if (!lk.owns_lock())
        return -1;
    const int error = s.set(t, v);
    return error == 0 ? 1 : refuse(ctx, error);
}

template <const ModelChoice& S>
int model_choice(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const Target t = target(ctx, op, S.ids);
    if (!t.m)
        return t.fail;
    if (op == 0) {
        scpi_value_set_enum(value, S.get(t));
        return 1;
    }
    int v = 0;
    return read_choice(ctx, &v) ? apply(ctx, S, t, v) : -1;
}

template <const ModelNumber& S>
int model_number(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const Target t = target(ctx, op, S.ids);
    if (!t.m)
        return t.fail;
    if (op == 0) {
        scpi_value_set_double(value, S.get(t), 0);
        return 1;
    }
    double v = 0;
    return read_number(ctx, &v) ? apply(ctx, S, t, v) : -1;
}

// A plain model cell: set, then its hardware command when it changed on an analog channel.
#define CELL_CHOICE(ids, getter, setter, command)                                                            \
    ModelChoice {                                                                                            \
        ids, [](const Target& t) { return static_cast<int>(t.m->getter()); }, [](const Target& t, int v) {  \
            const int before = t.m->getter();                                                                \
            t.m->setter;                                                                                     \
            if (command != 0)                                                                                \
                push_if_changed(t.m, before, static_cast<int>(t.m->getter()), command);                      \
            return 0;                                                                                        \
        }                                                                                                    \
    }

constexpr ModelChoice kCouplingSetting =
    CELL_CHOICE(Ids::analog, get_coupling, set_coupling(static_cast<std::uint8_t>(v), true), kHwCmdChannel);
constexpr ModelChoice kInvert =
    CELL_CHOICE(Ids::analog, get_invert, set_invert(v != 0, true), kHwCmdGainAndLevel);
constexpr ModelChoice kUnits = CELL_CHOICE(Ids::analog, get_unit, set_unit(static_cast<std::uint8_t>(v), true), 0);
constexpr ModelChoice kLabelEnable = CELL_CHOICE(Ids::ref_shift, get_label_en, set_label_en(v != 0, true), 0);
#undef CELL_CHOICE

int scpi_channel_bandwidth(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const Target t = target(ctx, op, Ids::analog);
    if (!t.m)
        return t.fail;
    if (op == 0) {
        const int mode = t.m->get_bandwidth();
        if (mode == kBandwidthFull)
            scpi_value_set_enum(value, kBandwidthFull);
        else
            scpi_value_set_double(value, mode == kBandwidth20M ? k20MHz : t.m->get_custom_bw(), 0);
        return 1;
    }
    int choice = -1;
    double hz = 0;
    if (scpi_param_kind_is(ctx, 1, SCPI_VAL_CHOICE) ? !read_choice(ctx, &choice) : !read_number(ctx, &hz))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    if (choice >= 0) {
        t.y->set_bandwidth_limit(t.id, choice, true);
        return 1;
    }
    const double limited = std::clamp(std::trunc(hz), double(kCustomMinHz), double(kCustomMaxHz));
    t.y->set_bandwidth_limit(t.id, kBandwidthCustom, true);
    t.y->set_custom_bandwidth(t.id, static_cast<std::uint32_t>(limited), true);
    return 1;
}

// The front end only offers 1 MΩ here, as on the panel: whatever the choice, the cell is put
// back to it and the command succeeds; the query tells which load is in place.
constexpr ModelChoice kImpedanceSetting{Ids::analog, [](const Target& t) { return static_cast<int>(t.m->get_impedance()); },
                                  [](const Target& t, int) {
                                      const int before = t.m->get_impedance();
                                      t.m->set_impedance(0, true);
                                      if (before != t.m->get_impedance() && t.m->is_physical()) {
                                          t.y->adjust_scale(t.id, 0);
                                          t.y->move_position(t.id, 0);
                                          hw_push_command(kHwCmdChannel);
                                      }
                                      return 0;
                                  }};

constexpr ModelChoice kDisplay{Ids::ref_shift, [](const Target& t) { return t.m->get_active() ? 1 : 0; },
                               [](const Target& t, int v) {
                                   t.y->set_channel_active(t.id, v != 0);
                                   hw_push_command(kHwCmdIoAndLeds);
                                   return 0;
                               }};

constexpr ModelChoice kHide{Ids::analog, [](const Target& t) { return t.m->get_hidden() ? 1 : 0; },
                            [](const Target& t, int v) {
                                t.y->set_hide(t.id, v != 0, true);
                                return 0;
                            }};

// Vernier off puts the scale back on the coarse steps.
constexpr ModelChoice kVernier{Ids::all, [](const Target& t) { return t.m->get_coarse_en() ? 1 : 0; },
                               [](const Target& t, int v) {
                                   YModel* m = t.m;
                                   const int old = m->get_coarse_en();
                                   m->set_coarse_en(static_cast<std::uint8_t>(v), true);
                                   const bool changed = m->get_coarse_en() != old;
                                   if (v == 1) {
                                       if (changed)
                                           show_prompt(kPromptFineOn, 2, PROMPT_LEVEL_AUTO, 5);
                                       return 0;
                                   }
                                   const std::int16_t fine = m->get_fine(false);
                                   m->set_fine(0, true, false);
                                   push_if_changed(m, fine, m->get_fine(false), kHwCmdChannel);
                                   t.y->adjust_scale(t.id, 0);
                                   if (old != 0 && changed)
                                       show_prompt(kPromptFineOff, 2, PROMPT_LEVEL_AUTO, 5);
                                   return 0;
                               }};

// The factor is kept as volts per volt; a current probe is set and answered as its
// reciprocal (amperes per volt), so a current factor of 0 has none and is refused.
int unit_of(const Target& t) { return t.id <= 15 ? t.m->get_unit() : 0; }
constexpr ModelNumber kProbe{Ids::all,
                             [](const Target& t) {
                                 const double f = t.id < PHY_CH_COUNT ? t.m->get_probe() : 1;
                                 return unit_of(t) == kUnitAmperes && f != 0 ? 1 / f : f;
                             },
                             [](const Target& t, double v) {
                                 if (unit_of(t) == kUnitAmperes) {
                                     if (v == 0)
                                         return kErrDataOutOfRange;
                                     v = 1 / v;
                                 }
                                 t.m->set_probe(static_cast<float>(v), true);
                                 return 0;
                             }};

constexpr ModelNumber kOffset{Ids::ref_shift, [](const Target& t) { return double(t.y->get_offset(t.id)); },
                              [](const Target& t, double v) {
                                  t.y->set_offset(t.id, true, v);
                                  t.y->move_position(t.id, 0);
                                  return 0;
                              }};

// The analog bias is stored per probe volt: set and answered at the probe tip.
double probe_of(const Target& t) { return t.id < PHY_CH_COUNT ? t.m->get_probe() : 1; }
void set_bias(const Target& t, double stored) {
    const float before = t.m->get_offset(false);
    t.m->set_offset(static_cast<float>(stored), true, false);
    push_if_changed(t.m, before, t.m->get_offset(false), kHwCmdChannel);
    t.y->set_bias_voltage(t.id, 0, true);
}
constexpr ModelNumber kBias{Ids::all, [](const Target& t) { return t.m->get_offset(false) * probe_of(t); },
                            [](const Target& t, double v) {
                                const double p = probe_of(t);
                                set_bias(t, p != 0 ? v / p : v);
                                return 0;
                            }};

constexpr ModelNumber kPosition{Ids::all, [](const Target& t) { return t.m->get_position(false) / kPositionPerDivision; },
                                [](const Target& t, double v) {
                                    const double p = std::clamp(std::trunc(v * kPositionPerDivision), -32768.0, 32767.0);
                                    const std::int16_t before = t.m->get_position(false);
                                    t.m->set_position(static_cast<std::int16_t>(p), true, false);
                                    push_if_changed(t.m, before, t.m->get_position(false), kHwCmdChannel);
                                    t.y->move_position(t.id, 0);
                                    return 0;
                                }};

int scpi_channel_scale(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const Target t = target(ctx, op, Ids::ref_shift);
    if (!t.m)
        return t.fail;
    if (op == 0) {
        scpi_value_set_double(value, t.y->get_scale_value(t.id), 0);
        return 1;
    }
    int step = -1;
    double volts = 0;
    if (scpi_param_kind_is(ctx, 1, SCPI_VAL_CHOICE) ? !read_choice(ctx, &step) : !read_number(ctx, &volts))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    if (step >= 0) {
        t.y->adjust_scale(t.id, step == 0 ? 1 : -1);
    } else {
        t.y->set_scale_value(t.id, true, volts);
        t.y->adjust_scale(t.id, 0);
    }
    return 1;
}

int scpi_channel_biasv_zero(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    int n = 0;
    Target t;
    t.id = scpi_param_get_suffix(ctx, 0, &n) ? scpi_channel_index(n) : -1;
    if (t.id < 0)
        return refuse(ctx, kErrDataOutOfRange);
    t.y = yc();
    t.m = t.y ? t.y->get_model(t.id) : nullptr;
    if (!t.m)
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    set_bias(t, 0);
    return 1;
}

int scpi_channel_label(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const Target t = target(ctx, op, Ids::ref_shift);
    if (!t.m)
        return t.fail;
    if (op == 0) {
        char text[kYLabelBytes + 1] = {};
        const int n = t.m->get_label(text, sizeof text);
        scpi_value_set_string(value, text, static_cast<unsigned>(n));
        return 1;
    }
    char text[kLabelMaxRead];
    if (!scpi_param_get_string(ctx, 1, text, sizeof text))
        return refuse(ctx, kErrDataOutOfRange);
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    // The label keeps its first 16 characters.
    t.m->set_label(text, static_cast<int>(std::min(std::strlen(text), std::size_t(kYLabelBytes))), true);
    return 1;
}

int scpi_channel_select(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const Target t = target(ctx, op, Ids::ref_shift, 0);
    if (!t.m)
        return t.fail;
    if (op == 0) {
        scpi_value_set_int(value, ChannelOrder::instance().selected() == t.id ? 1 : 0, 0);
        return 1;
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    if (t.m->get_active()) {
        ChannelOrder::instance().select_channel(static_cast<std::int16_t>(t.id));
        t.y->set_channel_active(t.id, true);
    }
    return 1;
}

// The colour is the channel's own; it cannot be set remotely (-200).
int scpi_channel_color(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const Target t = target(ctx, op, Ids::all);
    if (!t.m)
        return t.fail;
    if (op == 1)
        return -1;
    char text[8];
    const int n = std::snprintf(text, sizeof text, "%06X", t.m->get_display_colour() & 0xFFFFFFu);
    scpi_value_set_string(value, text, static_cast<unsigned>(n));
    return 1;
}

int scpi_channel_probe_id(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const Target t = target(ctx, op, Ids::analog);
    if (!t.m)
        return t.fail;
    if (op == 1)
        return -1;
    const int id = t.id;
    std::string fields[4] = {kNoProbe, kNoProbe, kNoProbe, kNoProbe};
    ChannelBoard* board = get_channel_board();
    if (ProbeControl::instance().get_probe_state(id) && board) {
        const ChannelProbeInfo p = board->probe_info(id);
        fields[0] = p.id;
        fields[1] = p.type;
        fields[2] = p.serial_number;
        fields[3] = p.ratio;
    }
    for (std::string& f : fields)
        f.resize(std::min(f.size(), kIdentityField));
    char text[kIdentityReply];
    const int n = std::snprintf(text, sizeof text, "%s,%s,%s,%s\r\n", fields[0].c_str(), fields[1].c_str(),
                                fields[2].c_str(), fields[3].c_str());
    scpi_value_set_string(value, text, static_cast<unsigned>(std::min<int>(n, sizeof text - 1)));
    return 1;
}

// The probe's key function and head light of an analog channel.
constexpr ModelChoice kProbeButtonSetting{
    Ids::analog, [](const Target& t) { return int(ProbeControl::instance().get_probe_key_function(t.id)); },
    [](const Target& t, int v) {
        ProbeControl::instance().set_probe_key_function(t.id, static_cast<std::uint8_t>(v), true);
        return 0;
    }};
constexpr ModelChoice kHeadlight{
    Ids::analog, [](const Target& t) { return int(ProbeControl::instance().get_probe_led_state(t.id)); },
    [](const Target& t, int v) {
        ProbeControl::instance().set_probe_led_state(t.id, static_cast<std::uint8_t>(v), true);
        return 0;
    }};

template <std::size_t N>
constexpr scpi_cmd_entry_t both_entry(const char* pattern, scpi_handler_t h, const scpi_choice_t (&c)[N],
                                      std::uint64_t quantity) {
    return choice_entry(pattern, h, c, SCPI_FLAG_CHOICE | SCPI_FLAG_VALUE, quantity);
}

const scpi_cmd_entry_t kTable[] = {
    both_entry(":CHANnel#:BWLimit[?]", scpi_channel_bandwidth, kBandwidth, SCPI_UNIT_HERTZ),
    choice_entry(":CHANnel#:COUPling[?]", model_choice<kCouplingSetting>, kCoupling),
    choice_entry(":CHANnel#:LOAD[?]", model_choice<kImpedanceSetting>, kImpedance),
    choice_entry(":CHANnel#:DISPlay[?]", model_choice<kDisplay>, kSwitch),
    choice_entry(":CHANnel#:INVert[?]", model_choice<kInvert>, kSwitch),
    // A factor, written plain or with its "X" (10, 10X, 10 X).
    value_entry(":CHANnel#:PROBe[?]", model_number<kProbe>, SCPI_UNIT_TIMES),
    value_entry(":CHANnel#:OFFSet[?]", model_number<kOffset>, SCPI_UNIT_VOLT),
    both_entry(":CHANnel#:SCALe[?]", scpi_channel_scale, kStep, SCPI_UNIT_VOLT),
    choice_entry(":CHANnel#:UNITs[?]", model_choice<kUnits>, kUnit),
    value_entry(":CHANnel#:BIASV[?]", model_number<kBias>, SCPI_UNIT_VOLT),
    {":CHANnel#:BIASV:ZERO", scpi_channel_biasv_zero, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    choice_entry(":CHANnel#:VERNier[?]", model_choice<kVernier>, kSwitch),
    choice_entry(":CHANnel#:LABel:ENABle[?]", model_choice<kLabelEnable>, kSwitch),
    value_entry(":CHANnel#:LABel[?]", scpi_channel_label, SCPI_QTY_TEXT),
    // The switch words are taken so that a value given to the set is refused by count (-226).
    both_entry(":CHANnel#:SELect[?]", scpi_channel_select, kSwitch, SCPI_QTY_NONE),
    value_entry(":CHANnel#:POSition[?]", model_number<kPosition>, SCPI_QTY_NONE),
    value_entry(":CHANnel#:COLOR[?]", scpi_channel_color, SCPI_QTY_NONE),
    choice_entry(":CHANnel#:HIDe[?]", model_choice<kHide>, kSwitch),
    value_entry(":CHANnel#:PROBe:ID?", scpi_channel_probe_id, SCPI_QTY_NONE),
    choice_entry(":CHANnel#:PROBe:BTN[?]", model_choice<kProbeButtonSetting>, kProbeButton),
    choice_entry(":CHANnel#:PROBe:HEADlight[?]", model_choice<kHeadlight>, kSwitch),
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void scpi_cmd_channel_register() {
    static scpi_cmd_group group(":CHANnel#", kTable);
}
