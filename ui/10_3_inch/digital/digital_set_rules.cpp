#include "ui/10_3_inch/digital/digital_set_rules.h"

#include "core/logic_analyzer/Logic_Analyzer_Control.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int LA = 0;
constexpr int NO_CLOCK = 18;

bool active(const Logic_Analyzer_Control& la, int ch) { return la.get_channel_active(LA, ch) != 0; }

std::uint8_t with_bit(std::uint8_t mask, int bit, bool set) {
    const auto b = static_cast<std::uint8_t>(1u << bit);
    return set ? static_cast<std::uint8_t>(mask | b) : static_cast<std::uint8_t>(mask & ~b);
}

constexpr double kThresholdPresets[DIGITAL_THRESHOLD_PRESETS] = {1.4, 2.5, 1.65, 1.25, 0.9, -1.3, 3.7, 1.2, 0.0};

const char* const kFixedLabels[FIXED_LABEL_CHOICES] = {
    "ACK", "ADO", "ADDR", "BIT", "\n", "CAS", "CLK", "CS",  "DATA", "\n", "HALT", "INT", "LOAD", "NMI",
    "\n",  "OUT", "RAS",  "PIN", "RDY", "\n", "RST", "RX", "TX",   "WR", "\n",   "MISO", "MOSI"};

constexpr int kMaxMillivolts = 20000;

} // namespace

digital_lamp digital_lamp_state(const Logic_Analyzer_Control& la, int ch) {
    if (!la.get_la_active(LA) || !active(la, ch))
        return digital_lamp::off;
    if (la.get_select_channel(LA) == ch)
        return digital_lamp::focus;
    for (int bus = 0; bus < 2; ++bus)
        if (la.get_bus_clk_channel(LA, bus) == ch && la.get_bus_active(LA, bus))
            return digital_lamp::clock;
    return digital_lamp::on;
}

void move_channel_position(Logic_Analyzer_Control& la, int ch, int delta) {
    if (ch < 0 || ch >= DIGITAL_CHANNELS || !active(la, ch))
        return;
    const int p = la.get_channel_position(LA, ch);
    const int n = active_channel_count(la);
    int e = p + delta;
    std::printf("\r\n\r\n   curr ch = %d, pos = %d->%d \r\n", ch, p, e);
    if (e < 0 || n < 2) {
        e = 0;
    } else {
        if (e > n - 1)
            e = n - 1;
        if (p < e) {
            for (int k = 0; k < DIGITAL_CHANNELS; ++k) {
                const int q = la.get_channel_position(LA, k);
                if (k != ch && active(la, k) && q > p && q <= e)
                    la.set_channel_position(LA, k, static_cast<std::uint8_t>(q - 1), true);
            }
            std::printf("curr ch = %d, pos = %d->%d \r\n", ch, p, e);
            la.set_channel_position(LA, ch, static_cast<std::uint8_t>(e), true);
            return;
        }
    }
    if (e < p)
        for (int k = 0; k < DIGITAL_CHANNELS; ++k) {
            const int q = la.get_channel_position(LA, k);
            if (k != ch && active(la, k) && q >= e && q < p)
                la.set_channel_position(LA, k, static_cast<std::uint8_t>(q + 1), true);
        }
    std::printf("curr ch = %d, pos = %d->%d \r\n", ch, p, e);
    la.set_channel_position(LA, ch, static_cast<std::uint8_t>(e), true);
}

void apply_channel_preset(Logic_Analyzer_Control& la, int button) {
    if (button < 0 || button > 7)
        return;
    const int first = (button / 2) * 4;
    const bool on = button % 2 == 0;
    for (int ch = first; ch < first + 4; ++ch)
        la.set_channel_active(LA, ch, on, true);
}

digital_switch_state refresh_switches_and_groups(Logic_Analyzer_Control& la) {
    digital_switch_state s;
    std::uint8_t used = 0;
    for (int ch = 0; ch < DIGITAL_CHANNELS; ++ch) {
        if (!active(la, ch))
            continue;
        (ch < 8 ? s.l8_on : s.h8_on) = true;
        used = static_cast<std::uint8_t>(used | la.get_channel_group_id(LA, ch));
    }
    for (int g = 0; g < DIGITAL_GROUPS; ++g) {
        s.group_on[g] = la.get_group_active(LA, g) != 0;
        if (!(used & (1u << g))) {
            s.group_on[g] = false;
            la.set_group_active(LA, g, false, false);
        }
    }
    return s;
}

int active_channel_count(const Logic_Analyzer_Control& la) {
    int n = 0;
    for (int ch = 0; ch < DIGITAL_CHANNELS; ++ch)
        n += active(la, ch);
    return n;
}

void apply_wave_size_rule(Logic_Analyzer_Control& la) {
    if (active_channel_count(la) > 8 && la.get_wave_size(LA) == 2)
        la.set_wave_size(LA, 1, true);
}

bool wave_size_large_allowed(const Logic_Analyzer_Control& la) { return active_channel_count(la) <= 8; }

void apply_bus_fast_select(Logic_Analyzer_Control& la, int bus, int t) {
    if (bus < 0 || bus > 1 || t < 0 || t > 7)
        return;
    if (t <= 2) {
        const int first = t == 1 ? 8 : 0, last = t == 0 ? 7 : 15;
        for (int ch = 0; ch < DIGITAL_BUS_ROWS; ++ch)
            set_bus_member(la, bus, ch, ch >= first && ch <= last);
        return;
    }
    for (int ch = 0; ch < DIGITAL_BUS_ROWS; ++ch)
        set_bus_member(la, bus, ch, false);
    if (t == 7)
        return;
    for (int ch = 0; ch < DIGITAL_CHANNELS; ++ch)
        if (la.get_channel_group_id(LA, ch) & (1u << (t - 3)))
            set_bus_member(la, bus, ch, true);
}

void set_bus_member(Logic_Analyzer_Control& la, int bus, int ch, bool member) {
    la.set_channel_bus_id(LA, ch, with_bit(la.get_channel_bus_id(LA, ch), bus, member), true);
}

int update_bus_bitwidth(Logic_Analyzer_Control& la, int bus) {
    int n = 0;
    for (int ch = 0; ch < DIGITAL_BUS_ROWS; ++ch)
        n += (la.get_channel_bus_id(LA, ch) >> bus) & 1;
    la.set_bus_bitwidth(LA, bus, static_cast<std::uint8_t>(n), true);
    return n;
}

bool bus_jitter_usable(int clock_channel) { return clock_channel >= NO_CLOCK; }

bool group_has_member(const Logic_Analyzer_Control& la, int group, int ch) {
    return (la.get_channel_group_id(LA, ch) >> group) & 1;
}

void set_group_member(Logic_Analyzer_Control& la, int group, int ch, bool member) {
    la.set_channel_group_id(LA, ch, with_bit(la.get_channel_group_id(LA, ch), group, member), true);
}

void group_select_all(Logic_Analyzer_Control& la, int group) {
    for (int ch = 0; ch < DIGITAL_CHANNELS; ++ch)
        set_group_member(la, group, ch, true);
}

void group_clear(Logic_Analyzer_Control& la, int group) {
    for (int ch = 0; ch < DIGITAL_CHANNELS; ++ch)
        if (group_has_member(la, group, ch))
            set_group_member(la, group, ch, false);
}

void group_default(Logic_Analyzer_Control& la, int group) {
    group_clear(la, group);
    for (int ch = 4 * group; ch < 4 * group + 4; ++ch)
        la.set_channel_group_id(LA, ch, static_cast<std::uint8_t>(1u << group), true);
}

double digital_threshold_preset(int item) {
    return item >= 0 && item < DIGITAL_THRESHOLD_PRESETS ? kThresholdPresets[item] : 0.0;
}

int threshold_millivolts(double volts) {
    if (volts > 20)
        return kMaxMillivolts;
    if (volts < -20)
        return -kMaxMillivolts;
    return static_cast<int>(std::lround(volts * 1000));
}

int typed_threshold_millivolts(double volts) {
    const float mv = static_cast<float>(volts) * 1000.0f;
    if (mv > kMaxMillivolts)
        return kMaxMillivolts;
    if (mv < -kMaxMillivolts)
        return -kMaxMillivolts;
    return static_cast<int>(mv);
}

int threshold_item(bool custom, int millivolts) {
    if (!custom)
        for (int i = 0; i < DIGITAL_THRESHOLD_PRESETS; ++i)
            if (threshold_millivolts(kThresholdPresets[i]) == millivolts)
                return i;
    return DIGITAL_THRESHOLD_CUSTOM;
}

void custom_label_list::load(const char* stored, int size) {
    entries.clear();
    std::string piece;
    for (int i = 0; stored && i < size && static_cast<int>(entries.size()) < CUSTOM_LABEL_ENTRIES; ++i) {
        const char c = stored[i];
        if (c == 0)
            continue;
        if (c == '@') {
            entries.push_back(piece);
            piece.clear();
        } else if (static_cast<int>(piece.size()) < CUSTOM_LABEL_CHARS) {
            piece += c;
        }
    }
}

std::string custom_label_list::text() const {
    std::string s;
    for (const std::string& e : entries)
        s += e + "@";
    return s.size() < ADD_LABEL_BYTES ? s : s.substr(0, ADD_LABEL_BYTES - 1);
}

bool custom_label_list::add(const std::string& name) {
    if (full())
        return false;
    if (entries.size() % 5 == 2)
        entries.push_back("\n");
    entries.push_back(name.substr(0, CUSTOM_LABEL_CHARS));
    return true;
}

std::vector<std::string> label_choices(const custom_label_list& custom) {
    std::vector<std::string> out(kFixedLabels, kFixedLabels + FIXED_LABEL_CHOICES);
    out.insert(out.end(), custom.entries.begin(), custom.entries.end());
    return out;
}

std::string typed_channel_label(const std::string& text, bool* overflow) {
    const bool cut = text.size() >= 10;
    if (overflow)
        *overflow = cut;
    return cut ? text.substr(0, 10) : text;
}
