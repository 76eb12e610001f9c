// The ":CHANnel#" table over the vertical controller, its channel models, the probe settings
// and the channel-board link. The header number 1..12 addresses a channel id 0..11 (CH1..CH4,
// MATH1..MATH4, REFA..REFD); each command maps it one of three ways (Ids). Sets take
// "mtxMainThread"; a setting that changed an analog channel's cell pushes its hardware command.
#include "scpi_cmd_channel.h"

#include "ChannelBoard.h"
#include "ChannelOrder.h"
#include "HW_TaskManager.h"
#include "ProbeControl.h"
#include "PromptManager.h"
#include "YControl.h"
#include "YModel.h"
#include "scpi_cmd_record_common.h"
#include "scpi_cmd_table_rows.h"
#include "scpi_cmd_registry.h"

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
constexpr int kImpedance50 = 1;
constexpr int kUnitAmperes = 1;
constexpr int kBandwidthFull = 0;
constexpr int kBandwidth20M = 1;
constexpr int kBandwidthCustom = 2;
constexpr double k20MHz = 2e7;
constexpr int kCustomMinHz = 50;
constexpr int kCustomMaxHz = 500000000;
constexpr double kPositionPerDivision = 500;
constexpr int kLabelMaxRead = 256;

// Hardware command slots.
constexpr int kCmdInvert = 2;
constexpr int kCmdFrontEnd = 5;
constexpr int kCmdChannelStates = 26;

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

// What a handler returns for a refused channel.
int refused(int id) { return id == -2 ? 2 : -1; }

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

// One plain choice setting of a channel model (coupling, invert, units, label switch).
struct ModelChoice {
    Ids ids;
    int (*get)(YModel* m);
    void (*set)(YModel* m, int v);
    int command; // pushed when the cell changed on an analog channel; 0: none
};

template <const ModelChoice& S>
int model_choice(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const int id = channel_id(ctx, op, S.ids);
    YControl* y = yc();
    YModel* m = id >= 0 && y ? y->get_model(id) : nullptr;
    if (!m)
        return id < 0 ? refused(id) : -1;
    if (op == 0) {
        scpi_value_set_enum(value, S.get(m));
        return 1;
    }
    int v = 0;
    if (!read_choice(ctx, &v))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    const int before = S.get(m);
    S.set(m, v);
    if (S.command != 0)
        push_if_changed(m, before, S.get(m), S.command);
    return 1;
}

constexpr ModelChoice kCouplingSetting{Ids::analog, [](YModel* m) { return static_cast<int>(m->get_coupling()); },
                                 [](YModel* m, int v) { m->set_coupling(static_cast<std::uint8_t>(v), true); },
                                 kCmdFrontEnd};
constexpr ModelChoice kInvert{Ids::analog, [](YModel* m) { return m->get_invert() ? 1 : 0; },
                              [](YModel* m, int v) { m->set_invert(v != 0, true); }, kCmdInvert};
constexpr ModelChoice kUnits{Ids::analog, [](YModel* m) { return static_cast<int>(m->get_unit()); },
                             [](YModel* m, int v) { m->set_unit(static_cast<std::uint8_t>(v), true); }, 0};
constexpr ModelChoice kLabelEnable{Ids::ref_shift, [](YModel* m) { return m->get_label_en() ? 1 : 0; },
                                   [](YModel* m, int v) { m->set_label_en(v != 0, true); }, 0};

int scpi_channel_bandwidth(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const int id = channel_id(ctx, op, Ids::analog);
    YControl* y = yc();
    YModel* m = id >= 0 && y ? y->get_model(id) : nullptr;
    if (!m)
        return id < 0 ? refused(id) : -1;
    if (op == 0) {
        const int mode = m->get_bandwidth();
        if (mode == kBandwidthFull)
            scpi_value_set_enum(value, kBandwidthFull);
        else
            scpi_value_set_double(value, mode == kBandwidth20M ? k20MHz : m->get_custom_bw(), 0);
        return 1;
    }
    int choice = -1;
    double hz = 0;
    if (scpi_param_kind_is(ctx, 1, SCPI_VAL_CHOICE)) {
        if (!read_choice(ctx, &choice))
            return -1;
    } else if (!read_number(ctx, &hz)) {
        return -1;
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    if (choice >= 0) {
        y->set_bandwidth_limit(id, choice, true);
        return 1;
    }
    const double limited = std::clamp(std::trunc(hz), double(kCustomMinHz), double(kCustomMaxHz));
    y->set_bandwidth_limit(id, kBandwidthCustom, true);
    y->set_custom_bandwidth(id, static_cast<std::uint32_t>(limited), true);
    return 1;
}

// The front end only offers 1 MΩ here, as on the panel: the cell is put back to it and a
// request for 50 Ω is reported as refused.
int scpi_channel_impedance(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const int id = channel_id(ctx, op, Ids::analog);
    YControl* y = yc();
    YModel* m = id >= 0 && y ? y->get_model(id) : nullptr;
    if (!m)
        return id < 0 ? refused(id) : -1;
    if (op == 0) {
        scpi_value_set_enum(value, m->get_impedance());
        return 1;
    }
    int v = 0;
    if (!read_choice(ctx, &v))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    const int before = m->get_impedance();
    m->set_impedance(0, true);
    if (before != m->get_impedance() && m->is_physical()) {
        y->adjust_scale(id, 0);
        y->move_position(id, 0);
        hw_push_command(kCmdFrontEnd);
    }
    return v == kImpedance50 ? refuse(ctx) : 1;
}

int scpi_channel_display(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const int id = channel_id(ctx, op, Ids::ref_shift);
    YControl* y = yc();
    YModel* m = id >= 0 && y ? y->get_model(id) : nullptr;
    if (!m)
        return id < 0 ? refused(id) : -1;
    if (op == 0) {
        scpi_value_set_enum(value, m->get_active() ? 1 : 0);
        return 1;
    }
    int v = 0;
    if (!read_choice(ctx, &v))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    y->set_channel_active(id, v != 0);
    hw_push_command(kCmdChannelStates);
    return 1;
}

// The factor is kept as volts per volt; a current probe is set and answered as its
// reciprocal (amperes per volt).
int scpi_channel_probe(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const int id = channel_id(ctx, op, Ids::all);
    YControl* y = yc();
    YModel* m = id >= 0 && y ? y->get_model(id) : nullptr;
    if (!m)
        return id < 0 ? refused(id) : -1;
    const int unit = id <= 15 ? m->get_unit() : 0;
    if (op == 0) {
        const double factor = id < PHY_CH_COUNT ? m->get_probe() : 1;
        scpi_value_set_double(value, unit == kUnitAmperes && factor != 0 ? 1 / factor : factor, 0);
        return 1;
    }
    double v = 0;
    if (!read_number(ctx, &v))
        return -1;
    if (unit == kUnitAmperes) {
        if (v == 0)
            return refuse(ctx, kErrDataOutOfRange);
        v = 1 / v;
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    m->set_probe(static_cast<float>(v), true);
    return 1;
}

int scpi_channel_offset(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const int id = channel_id(ctx, op, Ids::ref_shift);
    YControl* y = yc();
    if (id < 0 || !y)
        return id < 0 ? refused(id) : -1;
    if (op == 0) {
        scpi_value_set_double(value, y->get_offset(id), 0);
        return 1;
    }
    double v = 0;
    if (!read_number(ctx, &v))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    y->set_offset(id, true, v);
    y->move_position(id, 0);
    return 1;
}

int scpi_channel_scale(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const int id = channel_id(ctx, op, Ids::ref_shift);
    YControl* y = yc();
    if (id < 0 || !y)
        return id < 0 ? refused(id) : -1;
    if (op == 0) {
        scpi_value_set_double(value, y->get_scale_value(id), 0);
        return 1;
    }
    int step = -1;
    double volts = 0;
    if (scpi_param_kind_is(ctx, 1, SCPI_VAL_CHOICE)) {
        if (!read_choice(ctx, &step))
            return -1;
    } else if (!read_number(ctx, &volts)) {
        return -1;
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    if (step >= 0) {
        y->adjust_scale(id, step == 0 ? 1 : -1);
    } else {
        y->set_scale_value(id, true, volts);
        y->adjust_scale(id, 0);
    }
    return 1;
}

// The analog bias is stored divided by the probe factor.
int scpi_channel_biasv(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const int id = channel_id(ctx, op, Ids::all);
    YControl* y = yc();
    YModel* m = id >= 0 && y ? y->get_model(id) : nullptr;
    if (!m)
        return id < 0 ? refused(id) : -1;
    const double probe = id < PHY_CH_COUNT ? m->get_probe() : 1;
    if (op == 0) {
        scpi_value_set_double(value, m->get_offset(false) * probe, 0);
        return 1;
    }
    double v = 0;
    if (!read_number(ctx, &v))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    const float before = m->get_offset(false);
    m->set_offset(static_cast<float>(probe != 0 ? v / probe : v), true, false);
    push_if_changed(m, before, m->get_offset(false), kCmdFrontEnd);
    y->set_bias_voltage(id, 0, true);
    return 1;
}

int scpi_channel_biasv_zero(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    int n = 0;
    const int id = scpi_param_get_suffix(ctx, 0, &n) ? scpi_channel_index(n) : -1;
    if (id < 0) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    YControl* y = yc();
    YModel* m = y ? y->get_model(id) : nullptr;
    if (!m)
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    const float before = m->get_offset(false);
    m->set_offset(0, true, false);
    push_if_changed(m, before, m->get_offset(false), kCmdFrontEnd);
    y->set_bias_voltage(id, 0, true);
    return 1;
}

int scpi_channel_vernier(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const int id = channel_id(ctx, op, Ids::all);
    YControl* y = yc();
    YModel* m = id >= 0 && y ? y->get_model(id) : nullptr;
    if (!m)
        return id < 0 ? refused(id) : -1;
    if (op == 0) {
        scpi_value_set_enum(value, m->get_coarse_en() ? 1 : 0);
        return 1;
    }
    int v = 0;
    if (!read_choice(ctx, &v))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    const int old = m->get_coarse_en();
    m->set_coarse_en(static_cast<std::uint8_t>(v), true);
    const bool changed = m->get_coarse_en() != old;
    if (v == 1) {
        if (changed)
            show_prompt(kPromptFineOn, 2, PROMPT_LEVEL_AUTO, 5);
        return 1;
    }
    const std::int16_t fine = m->get_fine(false);
    m->set_fine(0, true, false);
    push_if_changed(m, fine, m->get_fine(false), kCmdFrontEnd);
    // Back on the coarse steps.
    y->adjust_scale(id, 0);
    if (old != 0 && changed)
        show_prompt(kPromptFineOff, 2, PROMPT_LEVEL_AUTO, 5);
    return 1;
}

int scpi_channel_label(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const int id = channel_id(ctx, op, Ids::ref_shift);
    YControl* y = yc();
    YModel* m = id >= 0 && y ? y->get_model(id) : nullptr;
    if (!m)
        return id < 0 ? refused(id) : -1;
    if (op == 0) {
        char text[kYLabelBytes + 1] = {};
        const int n = m->get_label(text, sizeof text);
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
    m->set_label(text, static_cast<int>(std::min(std::strlen(text), std::size_t(kYLabelBytes))), true);
    return 1;
}

int scpi_channel_select(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const int id = channel_id(ctx, op, Ids::ref_shift, 0);
    YControl* y = yc();
    YModel* m = id >= 0 && y ? y->get_model(id) : nullptr;
    if (!m)
        return id < 0 ? refused(id) : -1;
    if (op == 0) {
        scpi_value_set_int(value, ChannelOrder::instance().selected() == id ? 1 : 0, 0);
        return 1;
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    if (m->get_active()) {
        ChannelOrder::instance().select_channel(static_cast<std::int16_t>(id));
        y->set_channel_active(id, true);
    }
    return 1;
}

int scpi_channel_zero_position(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const int id = channel_id(ctx, op, Ids::all);
    YControl* y = yc();
    YModel* m = id >= 0 && y ? y->get_model(id) : nullptr;
    if (!m)
        return id < 0 ? refused(id) : -1;
    if (op == 0) {
        scpi_value_set_double(value, m->get_position(false) / kPositionPerDivision, 0);
        return 1;
    }
    double v = 0;
    if (!read_number(ctx, &v))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    const double p = std::clamp(std::trunc(v * kPositionPerDivision), -32768.0, 32767.0);
    const std::int16_t before = m->get_position(false);
    m->set_position(static_cast<std::int16_t>(p), true, false);
    push_if_changed(m, before, m->get_position(false), kCmdFrontEnd);
    y->move_position(id, 0);
    return 1;
}

// The colour is the channel's own; it cannot be set remotely (-200).
int scpi_channel_color(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const int id = channel_id(ctx, op, Ids::all);
    YControl* y = yc();
    YModel* m = id >= 0 && y ? y->get_model(id) : nullptr;
    if (!m)
        return id < 0 ? refused(id) : -1;
    if (op == 1)
        return -1;
    char text[8];
    const int n = std::snprintf(text, sizeof text, "%06X", m->get_display_colour() & 0xFFFFFFu);
    scpi_value_set_string(value, text, static_cast<unsigned>(n));
    return 1;
}

constexpr ModelChoice kHide{Ids::analog, [](YModel* m) { return m->get_hidden() ? 1 : 0; },
                            [](YModel* m, int v) { get_y_controller()->set_hide(m->id(), v != 0, true); }, 0};

int scpi_channel_probe_id(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const int id = channel_id(ctx, op, Ids::analog);
    if (id < 0)
        return refused(id);
    if (op == 1)
        return -1;
    std::string fields[4] = {kNoProbe, kNoProbe, kNoProbe, kNoProbe};
    ChannelBoard* board = get_channel_board();
    if (ProbeControl::instance().get_probe_state(id) && board) {
        const ChannelProbeInfo& p = board->probe_info(id);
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

// One probe setting of an analog channel (key function, head light).
struct ProbeSetting {
    std::uint8_t (ProbeControl::*get)(int ch);
    bool (ProbeControl::*set)(int ch, std::uint8_t value, bool notify);
};

template <const ProbeSetting& S>
int probe_setting(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const int id = channel_id(ctx, op, Ids::analog);
    if (id < 0)
        return refused(id);
    ProbeControl& p = ProbeControl::instance();
    if (op == 0) {
        scpi_value_set_enum(value, (p.*S.get)(id));
        return 1;
    }
    int v = 0;
    if (!read_choice(ctx, &v))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    (p.*S.set)(id, static_cast<std::uint8_t>(v), true);
    return 1;
}

constexpr ProbeSetting kProbeButtonSetting{&ProbeControl::get_probe_key_function,
                                           &ProbeControl::set_probe_key_function};
constexpr ProbeSetting kHeadlight{&ProbeControl::get_probe_led_state, &ProbeControl::set_probe_led_state};

template <std::size_t N>
constexpr scpi_cmd_entry_t both_entry(const char* pattern, scpi_handler_t h, const scpi_choice_t (&c)[N]) {
    return choice_entry(pattern, h, c, SCPI_FLAG_CHOICE | SCPI_FLAG_VALUE);
}

const scpi_cmd_entry_t kTable[] = {
    both_entry(":CHANnel#:BWLimit[?]", scpi_channel_bandwidth, kBandwidth),
    choice_entry(":CHANnel#:COUPling[?]", model_choice<kCouplingSetting>, kCoupling),
    choice_entry(":CHANnel#:LOAD[?]", scpi_channel_impedance, kImpedance),
    choice_entry(":CHANnel#:DISPlay[?]", scpi_channel_display, kSwitch),
    choice_entry(":CHANnel#:INVert[?]", model_choice<kInvert>, kSwitch),
    value_entry(":CHANnel#:PROBe[?]", scpi_channel_probe),
    value_entry(":CHANnel#:OFFSet[?]", scpi_channel_offset),
    both_entry(":CHANnel#:SCALe[?]", scpi_channel_scale, kStep),
    choice_entry(":CHANnel#:UNITs[?]", model_choice<kUnits>, kUnit),
    value_entry(":CHANnel#:BIASV[?]", scpi_channel_biasv),
    {":CHANnel#:BIASV:ZERO", scpi_channel_biasv_zero, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    choice_entry(":CHANnel#:VERNier[?]", scpi_channel_vernier, kSwitch),
    choice_entry(":CHANnel#:LABel:ENABle[?]", model_choice<kLabelEnable>, kSwitch),
    value_entry(":CHANnel#:LABel[?]", scpi_channel_label),
    // The switch words are taken so that a value given to the set is refused by count (-226).
    both_entry(":CHANnel#:SELect[?]", scpi_channel_select, kSwitch),
    value_entry(":CHANnel#:POSition[?]", scpi_channel_zero_position),
    value_entry(":CHANnel#:COLOR[?]", scpi_channel_color),
    choice_entry(":CHANnel#:HIDe[?]", model_choice<kHide>, kSwitch),
    value_entry(":CHANnel#:PROBe:ID?", scpi_channel_probe_id),
    choice_entry(":CHANnel#:PROBe:BTN[?]", probe_setting<kProbeButtonSetting>, kProbeButton),
    choice_entry(":CHANnel#:PROBe:HEADlight[?]", probe_setting<kHeadlight>, kSwitch),
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void scpi_cmd_channel_register() {
    static scpi_cmd_group group(":CHANnel#", kTable);
}
