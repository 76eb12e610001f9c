// Comparator levels, coupling route and hysteresis of the trigger sources. Each analog
// channel has two soft comparators; the levels are loaded over the channel's own zero line
// and scale, so a channel that is not the trigger source still compares against the
// source's levels where the FPGA combines channels.
#include "core/trigger/TriggerSystem.h"

#include "core/trigger/TriggerControl.h"
#include "core/trigger/TriggerSystemLinks.h"
#include "core/hardware/hw_interface.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kCouplingDc = 0;
constexpr int kCouplingAc = 1;
constexpr int kCouplingLf = 2;
constexpr int kCouplingHf = 3;
constexpr int kSrcAcLine = 22;

constexpr int kAdcCentre = 2048;
constexpr int kCodeMin = 48;
constexpr int kCodeMax = 4048;
constexpr int kAcLimit = 2000;

// Hysteresis by vertical scale index 0..4 (1, 2, 5, 10, 20 mV/div and up).
constexpr int kHysteresisNoiseOn[5] = {45, 40, 35, 30, 30};
constexpr int kHysteresisNoiseOff[5] = {30, 20, 15, 10, 10};
constexpr int kHysteresisFiltered = 20;

bool is_channel(int s) { return s >= 0 && s < 4; }

} // namespace

bool TriggerSystem::is_level_inverted(int source) {
    const int type = trigger_type();
    if (type >= TRIG_TYPE_UART || !control_->is_dual_level_type())
        return false;
    // Only the analog channels can be inverted; the digital lines have no such setting.
    const bool inv = is_channel(source) && trigger_system_links().channel(source).inverted;
    switch (type) {
    case TRIG_TYPE_SLOPE: return inv != (control_->get_slope_polarity() != 0);
    case TRIG_TYPE_RUNT: return inv != (control_->get_runt_polarity() == 0);
    case TRIG_TYPE_WINDOW: return inv;
    default: return false;
    }
}

void TriggerSystem::calc_level_code(int source, int level, int* position, int* code, int position_source) {
    const int lv = (level != 0) != is_level_inverted(source) ? 1 : 0;
    const int from = position_source < 0 ? source : position_source;
    const int p = (from >= 0 && from < TRIG_SRC_COUNT) ? control_->get_position(from, lv) : 0;
    if (position)
        *position = p;
    int zero = 0;
    int scaled = p;
    if (is_channel(source)) {
        const TriggerHwChannel ch = trigger_system_links().channel(source);
        zero = ch.inverted ? -ch.zero : ch.zero;
        // Below 1 mV/div the FPGA sees a smaller signal than the screen shows.
        const double k = std::min(1.0, ch.mv_per_div);
        scaled = static_cast<int>(p * k);
    }
    if (code)
        *code = zero + scaled + kAdcCentre;
}

void TriggerSystem::trigger_set_softvalue(int ch, int level, int position_source) {
    int f = level;
    if (trigger_type() == TRIG_TYPE_WINDOW && control_->get_window_polarity() == 1)
        f = 1;
    int p = 0, code = 0;
    calc_level_code(ch, f, &p, &code, position_source);
    const int coupling = control_->get_trigger_coupling(0);
    if (coupling == kCouplingHf)
        hw_->set_lf_hf_raduis(7);
    else if (coupling == kCouplingLf)
        hw_->set_lf_hf_raduis(4);
    // The register follows the requested level; the position may come from the other one.
    const int which = level == 0 ? 0 : 1;
    if (coupling == kCouplingAc || coupling == kCouplingLf) {
        hw_->set_soft_compare(ch, std::clamp(p, -kAcLimit, kAcLimit), which);
        hw_->set_ac_trig_en(ch, static_cast<std::uint8_t>(coupling));
    } else {
        hw_->set_soft_compare(ch, std::clamp(code, kCodeMin, kCodeMax), which);
        hw_->set_ac_trig_en(ch, static_cast<std::uint8_t>(coupling == kCouplingHf ? kCouplingHf : kCouplingDc));
    }
}

void TriggerSystem::set_channel_softvalue(int ch, int level, int position_source) {
    if (is_channel(ch))
        trigger_set_softvalue(ch, level, position_source);
}

int TriggerSystem::get_sensitivity(int scale_index) {
    const int i = std::clamp(scale_index, 0, 4);
    int v;
    if (control_->get_noise_restrain(0) != 0) {
        v = kHysteresisNoiseOn[i];
    } else {
        const int c = control_->get_trigger_coupling(0);
        v = (c == kCouplingLf || c == kCouplingHf) ? kHysteresisFiltered : kHysteresisNoiseOff[i];
    }
    if (control_->get_sensitive_en()) {
        // Sensitivity 100 keeps 30 % of the width, 0 keeps all of it; in thousandths so that
        // whole results (e.g. 10 at 0) are not lost to rounding.
        const int s = std::clamp<int>(control_->get_trigger_sensitive(), 0, 100);
        v = v * ((100 - s) * 7 + 300) / 1000;
        std::printf("TriggerSensitive: %d\r\n", v);
    }
    if (trigger_type() == TRIG_TYPE_VIDEO)
        v = 0;
    return v;
}

void TriggerSystem::sync_source_front_end(int source) {
    if (is_channel(source)) {
        const int h = get_sensitivity(trigger_system_links().channel(source).scale_index);
        hw_->set_schmitt_gate(source, static_cast<std::uint8_t>(h & 0xFF));
        return;
    }
    const int d = source == kSrcAcLine ? 0 : control_->clamp_level_position(source, control_->get_position0(0, 0));
    trigger_system_links().set_external_trigger(source, control_->get_trigger_coupling(0), d);
}

void TriggerSystem::sync_source_level(int source, int position_source) {
    sync_source_front_end(source);
    if (!is_channel(source))
        return;
    if (control_->is_dual_level_type()) {
        trigger_set_softvalue(source, 1, position_source);
        trigger_set_softvalue(source, 0, position_source);
    } else {
        trigger_set_softvalue(source, 0, position_source);
    }
}

void TriggerSystem::set_trigger_voltage_to_hw() {
    if (!ready())
        return;
    const int a = row_source(0);
    const int b = get_trigger_source();
    const int c = row_source(1);
    const int type = trigger_type();

    // Every channel compares against the trigger source's levels; the source itself (when
    // it is a channel) comes last.
    const int first = b > 3 ? 1 : 0;
    for (int j = first; j <= 3; ++j)
        sync_source_level((b + 1 + j) % 4, b);

    auto own_level = [this](int s) {
        sync_source_front_end(s);
        if (is_channel(s))
            trigger_set_softvalue(s, 0, -1);
    };
    switch (type) {
    case TRIG_TYPE_PATTERN:
    case TRIG_TYPE_DURATION:
        for (int j = first; j <= 3; ++j)
            sync_source_level((b + 1 + j) % 4, -1);
        break;
    case TRIG_TYPE_DELAY:
        own_level(b);
        own_level(c);
        break;
    case TRIG_TYPE_SETUPHOLD:
        own_level(b);
        own_level(c != b ? c : a);
        break;
    case TRIG_TYPE_I2C:
    case TRIG_TYPE_I3C:
        sync_source_level(b, -1);
        sync_source_level(c, -1);
        break;
    case TRIG_TYPE_SPI:
        for (int row = 0; row < 3; ++row)
            sync_source_level(row_source(row), -1);
        break;
    case TRIG_TYPE_I2S:
        for (int row = 0; row < 4; ++row)
            sync_source_level(row_source(row), -1);
        break;
    default:
        sync_source_level(b, -1);
        break;
    }
}
