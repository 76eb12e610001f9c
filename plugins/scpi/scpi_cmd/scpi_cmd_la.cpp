// The ":LA" group and the typed handlers of the digital channels. Every handler works on
// analyzer 0; sets take "mtxMainThread" (the clock edge excepted) and keep their texts in
// buffers of their own call.
#include "plugins/scpi/scpi_cmd/scpi_cmd_la.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "plugins/decode/DecodeControl.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/logic_analyzer/Logic_Analyzer_System.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_bus.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"
#include "plugins/scpi/scpi_app/scpi_port.h"
#include "plugins/scpi/parser/scpi_value.h"

const int la_pod_threshold_presets[9] = {1400, 2500, 1650, 1250, 900, -1300, 3700, 1200, 0};

using namespace scpi_record_cmd;

namespace {

constexpr int kErrNotAllowed = -108;
constexpr int kLabelChars = 31;
constexpr int kDigitalChannels = 16;
constexpr int kBusChannels = 18;  // D0..D15, then CH1 and CH2
constexpr int kBusCount = 2;
constexpr int kGroups = 4;
constexpr int kEventRows = 1000;

const scpi_cmd_entry_t kLaTable[] = {
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

using LA = Logic_Analyzer_Control;

std::atomic<int> g_last_deleted_group{0};

// What a suffix reads as, or why not: -1 refused (-222 queued), -2 out of the handler's
// range (-108 queued; the handler then answers 2).
enum class Suffix { index, channel };
int read_suffix(scpi_context_t* ctx, Suffix kind, int lo, int hi) {
    int n = 0;
    if (!scpi_param_get_suffix(ctx, 0, &n)) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    const int v = kind == Suffix::index ? scpi_index_check(n) : scpi_channel_index(n);
    if (v < 0) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    if (v < lo || v > hi) {
        scpi_error_push(ctx, kErrNotAllowed);
        return -2;
    }
    return v;
}
int suffix_result(int s) { return s == -2 ? 2 : -1; }

bool read_enum(scpi_context_t* ctx, int slot, int* v) {
    if (scpi_param_get_enum(ctx, slot, v))
        return true;
    scpi_error_push(ctx, kErrDataOutOfRange);
    return false;
}
bool read_double(scpi_context_t* ctx, int slot, double* v) {
    if (scpi_param_get_double(ctx, slot, v))
        return true;
    scpi_error_push(ctx, kErrDataOutOfRange);
    return false;
}

// A choice setting of the analyzer (no suffix).
template <typename Get, typename Set>
int plain_choice(scpi_context_t* ctx, int op, scpi_value_t* value, const char* name, Get get, Set set) {
    LA* la = LA::instance();
    if (!la || !count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        scpi_value_set_enum(value, static_cast<int>(get(*la)));
        return 1;
    }
    scpi_main_lock lk(name);
    if (!lk.owns_lock())
        return -1;
    int v = 0;
    if (!read_enum(ctx, 0, &v))
        return -1;
    set(*la, v);
    return 1;
}

// A choice setting of one parallel bus (suffix 1 or 2).
template <typename Get, typename Set>
int bus_choice(scpi_context_t* ctx, int op, scpi_value_t* value, const char* name, Get get, Set set,
               bool lock = true) {
    LA* la = LA::instance();
    if (!la || !count_is(ctx, op == 0 ? 1 : 2))
        return -1;
    const int bus = read_suffix(ctx, Suffix::channel, 0, kBusCount - 1);
    if (bus < 0)
        return suffix_result(bus);
    if (op == 0) {
        scpi_value_set_enum(value, static_cast<int>(get(*la, bus)));
        return 1;
    }
    scpi_main_lock lk(name);
    if (lock && !lk.owns_lock())
        return -1;
    int v = 0;
    if (!read_enum(ctx, 1, &v))
        return -1;
    set(*la, bus, v);
    return 1;
}

// Channel choices of parameters 1..n into a member mask of channels 0..17.
bool read_channels(scpi_context_t* ctx, std::uint32_t* mask) {
    *mask = 0;
    for (int i = 1; i < ctx->value_count; ++i) {
        int ch = 0;
        if (!read_enum(ctx, i, &ch))
            return false;
        if (ch >= 0 && ch < kBusChannels)
            *mask |= 1u << ch;
    }
    return true;
}

std::string bus_value_text(int format, int width, std::int32_t v) {
    char t[40];
    const auto u = static_cast<std::uint32_t>(v);
    switch (format) {
    case 0: {
        std::string s;
        for (int b = width - 1; b >= 0; --b)
            s += (u >> b) & 1u ? '1' : '0';
        return s;
    }
    case 1: std::snprintf(t, sizeof t, "%d", v); return t;
    case 3:
        if (u >= 32 && u <= 126)
            std::snprintf(t, sizeof t, "%c", static_cast<char>(u));
        else
            std::snprintf(t, sizeof t, "'\\x%X'", u);
        return t;
    default: {
        const int digits = width <= 8 ? 2 : width <= 12 ? 3 : width <= 16 ? 4 : 5;
        std::snprintf(t, sizeof t, "0x%0*X", digits, u);
        return t;
    }
    }
}

} // namespace

void scpi_cmd_la_register() {
    static scpi_cmd_group group(":LA", kLaTable);
}

int scpi_la_state_set(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return plain_choice(
        ctx, op, value, "scpi_la_state_set", [](const LA& la) { return la.get_la_active(0); },
        [](LA& la, int v) { la.set_active(0, v != 0, true); });
}

int scpi_la_active_channel(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return plain_choice(
        ctx, op, value, "scpi_la_active_channel", [](const LA& la) { return la.get_select_channel(0); },
        [](LA& la, int v) { la.set_select_channel(0, static_cast<std::uint8_t>(v), true); });
}

int scpi_la_channel_reorder(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return plain_choice(
        ctx, op, value, "scpi_la_channel_reorder", [](const LA& la) { return la.get_sort_mode(0); },
        [](LA& la, int v) {
            la.set_sort_mode(0, static_cast<std::uint8_t>(v), true);
            la.sort_channel_position(0, v != 0);
        });
}

int scpi_la_Height_Mode(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return plain_choice(
        ctx, op, value, "scpi_la_Height_Mode", [](const LA& la) { return la.get_wave_size(0); },
        [](LA& la, int v) { la.set_wave_size(0, static_cast<std::uint8_t>(v), true); });
}

int scpi_la_channel_ctrl(scpi_context_t* ctx, int op, scpi_value_t* value) {
    LA* la = LA::instance();
    if (!la || !count_is(ctx, op == 0 ? 1 : 2))
        return -1;
    const int ch = read_suffix(ctx, Suffix::index, 0, kDigitalChannels - 1);
    if (ch < 0)
        return suffix_result(ch);
    if (op == 0) {
        scpi_value_set_enum(value, la->get_channel_active(0, ch));
        return 1;
    }
    scpi_main_lock lk("scpi_la_channel_ctrl");
    if (!lk.owns_lock())
        return -1;
    int v = 0;
    if (!read_enum(ctx, 1, &v))
        return -1;
    la->set_channel_active(0, ch, v != 0, true);
    la->sort_channel_position(0, la->get_sort_mode(0) != 0);
    return 1;
}

int scpi_la_channel_position(scpi_context_t* ctx, int op, scpi_value_t* value) {
    LA* la = LA::instance();
    if (!la || !count_is(ctx, op == 0 ? 1 : 2))
        return -1;
    const int ch = read_suffix(ctx, Suffix::index, 0, kDigitalChannels - 1);
    if (ch < 0)
        return suffix_result(ch);
    if (op == 0) {
        scpi_value_set_int(value, la->get_channel_position(0, ch), 0);
        return 1;
    }
    scpi_main_lock lk("scpi_la_channel_position");
    if (!lk.owns_lock())
        return -1;
    int r = 0;
    if (!scpi_param_get_int(ctx, 1, &r)) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    const int c = la->get_channel_position(0, ch);
    if (r == c || !la->get_channel_active(0, ch))
        return 1;
    int k = 0;
    for (int i = 0; i < kDigitalChannels; ++i)
        k += la->get_channel_active(0, i) ? 1 : 0;
    int t = r;
    if (r < 0 || k < 2)
        t = 0;
    else if (r >= k)
        t = k - 1;
    for (int i = 0; i < kDigitalChannels; ++i) {
        if (i == ch || !la->get_channel_active(0, i))
            continue;
        const int p = la->get_channel_position(0, i);
        if (t > c && p > c && p <= t)
            la->set_channel_position(0, i, static_cast<std::uint8_t>(p - 1), true);
        else if (t < c && p >= t && p < c)
            la->set_channel_position(0, i, static_cast<std::uint8_t>(p + 1), true);
    }
    la->set_channel_position(0, ch, static_cast<std::uint8_t>(t), true);
    return 1;
}

int scpi_la_lable_set(scpi_context_t* ctx, int op, scpi_value_t* value) {
    LA* la = LA::instance();
    if (!la || !count_is(ctx, op == 0 ? 1 : 2))
        return -1;
    const int ch = read_suffix(ctx, Suffix::index, 0, kDigitalChannels - 1);
    if (ch < 0)
        return suffix_result(ch);
    char label[kLabelChars + 1] = {};
    if (op == 0) {
        la->get_channel_label(0, ch, label, sizeof label);
        label[kLabelChars] = '\0';
        scpi_value_set_string(value, label, static_cast<unsigned>(std::strlen(label)));
        return 1;
    }
    scpi_main_lock lk("scpi_la_lable_set");
    if (!lk.owns_lock())
        return -1;
    // A label of more than 31 characters does not fit the channel's label.
    if (!scpi_param_get_string(ctx, 1, label, sizeof label)) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    la->set_channel_label(0, ch, label, true);
    return 1;
}

int scpi_la_pod_ctrl(scpi_context_t* ctx, int op, scpi_value_t* value) {
    LA* la = LA::instance();
    if (!la || !count_is(ctx, op == 0 ? 1 : 2))
        return -1;
    const int pod = read_suffix(ctx, Suffix::index, 1, 2);
    if (pod < 0)
        return suffix_result(pod);
    if (op == 0) {
        scpi_value_set_enum(value, pod == 1 ? la->is_l8_on(0) : la->is_h8_on(0));
        return 1;
    }
    scpi_main_lock lk("scpi_la_pod_ctrl");
    if (!lk.owns_lock())
        return -1;
    int v = 0;
    if (!read_enum(ctx, 1, &v))
        return -1;
    if (pod == 2)
        la->set_h8_channel_active(0, v != 0, true);
    else
        la->set_l8_channel_active(0, v != 0, true);
    return 1;
}

int scpi_la_pod_threshold(scpi_context_t* ctx, int op, scpi_value_t* value) {
    LA* la = LA::instance();
    if (!la || !count_is(ctx, op == 0 ? 1 : 2))
        return -1;
    const int pod = read_suffix(ctx, Suffix::index, 1, 2);
    if (pod < 0)
        return suffix_result(pod);
    if (op == 0) {
        const int mv = pod == 1 ? la->get_l8_channel_threshold(0) : la->get_h8_channel_threshold(0);
        scpi_value_set_double(value, mv / 1000.0, 0);
        return 1;
    }
    int mv = 0;
    bool custom = true;
    if (scpi_param_kind_is(ctx, 1, SCPI_VAL_CHOICE)) {
        int preset = 0;
        if (!read_enum(ctx, 1, &preset))
            return -1;
        if (preset < 0 || preset > 8) {
            scpi_error_push(ctx, kErrDataOutOfRange);
            return -1;
        }
        mv = la_pod_threshold_presets[preset];
        custom = false;
    } else {
        double x = 0;
        if (!read_double(ctx, 1, &x))
            return -1;
        mv = x > 20 ? 20000 : x < -20 ? -20000 : static_cast<int>(x * 1000);
    }
    scpi_main_lock lk("scpi_la_pod_threshold");
    if (!lk.owns_lock())
        return -1;
    if (pod == 1) {
        la->set_l8_channel_threshold(0, mv, true);
        la->set_threshold_l8_is_custom(0, custom ? 1 : 0, true);
    } else {
        la->set_h8_channel_threshold(0, mv, true);
        la->set_threshold_h8_is_custom(0, custom ? 1 : 0, true);
    }
    return 1;
}

int scpi_la_delay_calibrate(scpi_context_t* ctx, int op, scpi_value_t* value) {
    LA* la = LA::instance();
    if (!la || !count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        scpi_value_set_double(value, la->get_delay_cal(0) / 1e9, 0);
        return 1;
    }
    scpi_main_lock lk("scpi_la_delay_calibrate");
    if (!lk.owns_lock())
        return -1;
    double s = 0;
    if (!read_double(ctx, 0, &s))
        return -1;
    const double ns = std::fmax(-100.0, std::fmin(100.0, s * 1e9));
    la->set_delay_cal(0, static_cast<std::int16_t>(ns), true);
    return 1;
}

int scpi_la_group_ctrl(scpi_context_t* ctx, int op, scpi_value_t* value) {
    LA* la = LA::instance();
    if (!la || !count_is(ctx, op == 0 ? 1 : 2))
        return -1;
    const int g = read_suffix(ctx, Suffix::channel, 0, kGroups - 1);
    if (g < 0)
        return suffix_result(g);
    if (op == 0) {
        scpi_value_set_enum(value, la->get_group_active(0, g));
        return 1;
    }
    scpi_main_lock lk("scpi_la_group_ctrl");
    if (!lk.owns_lock())
        return -1;
    int v = 0;
    if (!read_enum(ctx, 1, &v))
        return -1;
    la->set_group_active(0, g, v != 0, true);
    return 1;
}

int scpi_la_group_append(scpi_context_t* ctx, int op, scpi_value_t*) {
    LA* la = LA::instance();
    if (!la || op == 0)
        return -1;
    const int g = read_suffix(ctx, Suffix::channel, 0, kGroups - 1);
    if (g < 0)
        return suffix_result(g);
    scpi_main_lock lk("scpi_la_group_append");
    if (!lk.owns_lock())
        return -1;
    std::uint32_t members = 0;
    if (!read_channels(ctx, &members))
        return -1;
    // Groups hold digital channels only.
    for (int ch = 0; ch < kDigitalChannels; ++ch)
        if (members & (1u << ch))
            la->set_channel_group_id(0, ch, static_cast<std::uint8_t>(la->get_channel_group_id(0, ch) | (1u << g)), true);
    return 1;
}

int scpi_la_delete_group(scpi_context_t* ctx, int op, scpi_value_t* value) {
    LA* la = LA::instance();
    if (!la || !count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        scpi_value_set_enum(value, g_last_deleted_group.load());
        return 1;
    }
    scpi_main_lock lk("scpi_la_delete_group");
    if (!lk.owns_lock())
        return -1;
    int g = 0;
    if (!read_enum(ctx, 0, &g))
        return -1;
    g_last_deleted_group = g;
    if (g < 1 || g > kGroups)
        return 1;
    for (int ch = 0; ch < kDigitalChannels; ++ch)
        if (la->get_channel_group_id(0, ch) & (1u << (g - 1)))
            la->set_channel_group_id(0, ch, 0, true);
    return 1;
}

int scpi_la_sbus_ctrl(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return bus_choice(
        ctx, op, value, "scpi_la_sbus_ctrl", [](const LA& la, int b) { return la.get_bus_active(0, b); },
        [](LA& la, int b, int v) {
            if (la.get_cur_bus(0) != b)
                la.set_cur_bus(0, static_cast<std::uint8_t>(b), true);
            la.set_bus_active(0, b, static_cast<std::uint8_t>(v), true);
        });
}

int scpi_la_sbus_display_type(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return bus_choice(
        ctx, op, value, "scpi_la_sbus_display_type", [](const LA& la, int b) { return la.get_bus_data_format(0, b); },
        [](LA& la, int b, int v) { la.set_bus_data_format(0, b, static_cast<std::uint8_t>(v), true); });
}

int scpi_la_sbus_edge_slope(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return bus_choice(
        ctx, op, value, "scpi_la_sbus_edge_slope", [](const LA& la, int b) { return la.get_bus_clk_edge(0, b); },
        [](LA& la, int b, int v) { la.set_bus_clk_edge(0, b, static_cast<std::uint8_t>(v), true); }, false);
}

int scpi_la_sbus_clocksrc(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return bus_choice(
        ctx, op, value, "scpi_la_sbus_clocksrc", [](const LA& la, int b) { return la.get_bus_clk_channel(0, b); },
        [](LA& la, int b, int v) { la.set_bus_clk_channel(0, b, static_cast<std::uint8_t>(v), true); });
}

int scpi_la_sbus_bitorder(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return bus_choice(
        ctx, op, value, "scpi_la_sbus_bitorder", [](const LA& la, int b) { return la.get_bus_bit_order(0, b); },
        [](LA& la, int b, int v) { la.set_bus_bit_order(0, b, static_cast<std::uint8_t>(v), true); });
}

int scpi_la_sbus_jitter_reject(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return bus_choice(
        ctx, op, value, "scpi_la_sbus_jitter_reject",
        [](const LA& la, int b) { return la.get_bus_jitter_suppression(0, b); },
        [](LA& la, int b, int v) { la.set_bus_jitter_suppression(0, b, static_cast<std::uint8_t>(v), true); });
}

int scpi_la_sbus_jitter_time(scpi_context_t* ctx, int op, scpi_value_t* value) {
    LA* la = LA::instance();
    if (!la || !count_is(ctx, op == 0 ? 1 : 2))
        return -1;
    const int bus = read_suffix(ctx, Suffix::channel, 0, kBusCount - 1);
    if (bus < 0)
        return suffix_result(bus);
    if (op == 0) {
        scpi_value_set_double(value, la->get_bus_jitter_time(0, bus) / 1e9, 0);
        return 1;
    }
    scpi_main_lock lk("scpi_la_sbus_jitter_time");
    if (!lk.owns_lock())
        return -1;
    double s = 0;
    if (!read_double(ctx, 1, &s))
        return -1;
    const double ns = s > 4.9999e-5 ? 50000.0 : std::fmax(0.0, std::fmin(50000.0, s * 1e9));
    la->set_bus_jitter_time(0, bus, static_cast<std::uint16_t>(ns), true);
    return 1;
}

int scpi_la_sbus_bitset(scpi_context_t* ctx, int op, scpi_value_t* value) {
    LA* la = LA::instance();
    if (!la)
        return -1;
    const int bus = read_suffix(ctx, Suffix::channel, 0, kBusCount - 1);
    if (bus < 0)
        return suffix_result(bus);
    if (op == 0) {
        if (!count_is(ctx, 1))
            return -1;
        std::string text;
        for (int ch = 0; ch < kBusChannels; ++ch) {
            if (!(la->get_channel_bus_id(0, ch) & (1u << bus)))
                continue;
            text += ch < kDigitalChannels ? "D" + std::to_string(ch) + "," : ch == 16 ? "CHANnel1," : "CHANnel2,";
        }
        if (!text.empty())
            text.pop_back();
        scpi_value_set_string(value, text.c_str(), static_cast<unsigned>(text.size()));
        return 1;
    }
    scpi_main_lock lk("scpi_la_sbus_bitset");
    if (!lk.owns_lock())
        return -1;
    std::uint32_t members = 0;
    if (!read_channels(ctx, &members))
        return -1;
    int width = 0;
    for (int ch = 0; ch < kBusChannels; ++ch) {
        std::uint8_t id = la->get_channel_bus_id(0, ch);
        id = static_cast<std::uint8_t>(members & (1u << ch) ? id | (1u << bus) : id & ~(1u << bus));
        la->set_channel_bus_id(0, ch, id, true);
        width += members & (1u << ch) ? 1 : 0;
    }
    la->set_bus_bitwidth(0, bus, static_cast<std::uint8_t>(width), true);
    return 1;
}

int scpi_la_sbus_event_data(scpi_context_t* ctx, int op, scpi_value_t*) {
    LA* la = LA::instance();
    if (!la || op != 0)
        return -1;
    const int bus = read_suffix(ctx, Suffix::channel, 0, kBusCount - 1);
    if (bus < 0)
        return suffix_result(bus);
    scpi_main_lock lk("scpi_la_sbus_event_data");
    if (!lk.owns_lock())
        return -1;
    if (la->get_bus_active(0, bus))
        la->set_bus_active(0, bus, 1, true);
    std::string body = std::string("PAR,\n") + "ID," + (bus == 0 ? "BUS1 DATA" : "BUS2 DATA") + ",\n";
    Logic_Analyzer_System* sys = logic_analyzer_system_instance();
    XControl* x = get_x_controller();
    const LaBusRecord* records =
        sys ? (x && x->is_zoom_enabled() ? sys->get_la_bus_zoom_records(bus) : sys->get_la_bus_records(bus)) : nullptr;
    const int format = la->get_bus_data_format(0, bus), width = la->get_bus_bitwidth(0, bus);
    for (int n = 1; records && n <= kEventRows && records[n - 1].end != 0; ++n) {
        const LaBusRecord& r = records[n - 1];
        if (r.start >= r.end)
            continue;
        char head[16];
        std::snprintf(head, sizeof head, "%3d,", n);
        body += head + bus_value_text(format, width, r.value) + ",\n";
    }
    char* out = scpi_block_begin(ctx, body.size());
    if (!out)
        return -1;
    std::memcpy(out, body.data(), body.size());
    return scpi_block_end(ctx, body.size(), true);
}

int scpi_la_channel_threshold(scpi_context_t* ctx, int op, scpi_value_t* value) {
    DecodeControl* dc = DecodeControl::instance();
    if (!dc || !count_is(ctx, op == 0 ? 1 : 2))
        return -1;
    const int line = read_suffix(ctx, Suffix::index, 1, 2);
    if (line < 0)
        return suffix_result(line);
    const int i = line - 1;
    if (op == 0) {
        double volts = 0;
        dc->bus_calc_voltage(i, 0, &volts);
        scpi_value_set_double(value, volts, 0);
        return 1;
    }
    scpi_main_lock lk("scpi_la_channel_threshold");
    if (!lk.owns_lock())
        return -1;
    double v = 0;
    if (!read_double(ctx, 1, &v))
        return -1;
    YControl* y = get_y_controller();
    if (!y)
        return -1;
    const double s = y->get_scale_text(i);
    const double o = y->get_model(i) ? y->get_model(i)->get_position() : 0;
    v = std::fmax(-(s / 500) * (2000 + o), std::fmin((s / 500) * (2000 - o), v));
    int code = 0;
    if (scpi_decode_level_code(i, v, &code))
        dc->set_bus_pos(i, 0, code, true);
    return 1;
}
