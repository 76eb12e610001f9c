// Setters and texts of the per-type trigger cells that do more than write their cell: the
// ordered time-width pairs, the slew-rate text of the slope trigger, the extremum cells
// (limited by the acquired record, pushed only when taken) and the UART baud index.
#include "core/trigger/TriggerControl.h"

#include "core/hardware/AcqCoreProvider.h"
#include "usr_lib/Assistant.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/hardware/DATA_ZOOM_INFO.h"
#include "data/language/PromptManager.h"
#include "core/trigger/trigger_pair_order.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int PROMPT_LIMIT = 49;       // a limit was reached; the corrected value is kept
constexpr short UNIT_VOLT_PER_US = 8;  // "V/µs"
constexpr double SLOPE_COUNT_NS = 1.6; // slope time bounds are 1.6 ns counts
constexpr float EXTREMUM_THRESHOLD_MIN = 0.1f;
constexpr std::uint8_t BAUD_INDEX_NONE = 7;

void show_limit_prompt() {
    show_prompt(PROMPT_LIMIT, 2, PROMPT_LEVEL_AUTO, 5);
}

} // namespace

// ---------------------------------------------------------------- time-width pairs

#define TRIG_PAIR_SETTER(id)                                                                                 \
    bool TriggerControl::set_##id(int k, std::uint64_t counts, bool notify) {                                \
        if (k != 0 && k != 1)                                                                                \
            return false;                                                                                    \
        bool ok = set_ordered_pair(                                                                          \
            k, counts, [this](int b) { return model_->get_##id(b); },                                        \
            [this, notify](int b, std::uint64_t c) { return model_->set_##id(b, c, notify); });              \
        push(PUSH_11);                                                                                       \
        return ok;                                                                                           \
    }
TRIG_PAIR_SETTER(slope_time_width)
TRIG_PAIR_SETTER(runt_time_width)
TRIG_PAIR_SETTER(delay_time_width)
TRIG_PAIR_SETTER(duration_time_width)
#undef TRIG_PAIR_SETTER

// ---------------------------------------------------------------- slew-rate text

bool TriggerControl::get_slew_rate_str(char* buffer, int length, int k) const {
    if (!buffer || length <= 0)
        return false;
    buffer[0] = '\0';
    if (k != 0 && k != 1)
        return false;
    const std::uint64_t counts = model_->get_slope_time_width(k);
    // A bound of 0 only comes from a damaged stored pair or a caller without limits; a
    // rate over no time has no value to show.
    if (counts == 0)
        return false;
    const double volts = std::fabs(static_cast<double>(get_voltage0(0, 0)) - get_voltage1(0, 0));
    const double rate = volts * 1000.0 / (static_cast<double>(counts) * SLOPE_COUNT_NS);
    Assistant a;
    a.set_value(rate, UNIT_VOLT_PER_US, MULTIPLE_UNITY);
    return a.LogicValueToStr(buffer, length, 3, 6, true);
}

// ---------------------------------------------------------------- extremum

// A value the cell clamps is stored without a push: the next command of another setter
// carries it.
#define TRIG_TAKEN_SETTER(id, T)                                                                             \
    bool TriggerControl::set_##id(T value, bool notify) {                                                    \
        bool ok = model_->set_##id(value, notify);                                                           \
        if (ok)                                                                                              \
            push(PUSH_11);                                                                                   \
        return ok;                                                                                           \
    }
TRIG_TAKEN_SETTER(extremum_polarity, std::uint8_t)
TRIG_TAKEN_SETTER(extremum_filter_en, std::uint8_t)
TRIG_TAKEN_SETTER(extremum_filter_level, std::uint8_t)
#undef TRIG_TAKEN_SETTER

bool TriggerControl::set_extremum_timeout(double value, bool notify) {
    // A value that is no number at all is refused before anything is stored or pushed.
    if (!std::isfinite(value))
        return false;
    // The timeout cannot reach past the end of the current channel's acquired record: half
    // the record after the trigger time. Without a record there is no such limit yet.
    DATA_ZOOM_INFO record;
    const int ch = ChannelOrder::instance().get_current_channel();
    if (acq_core().get_source_info(ch, &record)) {
        const double limit =
            (static_cast<double>(record.DataDepth) * record.SampleTime * 0.5 + record.TrigTime) / 1000.0;
        if (value > limit) {
            show_limit_prompt();
            value = limit;
        }
    }
    if (value < 0) {
        show_limit_prompt();
        value = 0;
    }
    bool ok = model_->set_extremum_timeout(value, notify);
    if (ok)
        push(PUSH_11);
    return ok;
}

bool TriggerControl::set_extremum_threshold(float value, bool notify) {
    if (!std::isfinite(value))
        return false;
    if (value < EXTREMUM_THRESHOLD_MIN)
        value = EXTREMUM_THRESHOLD_MIN;
    bool ok = model_->set_extremum_threshold(value, notify);
    if (ok)
        push(PUSH_11);
    return ok;
}

// ---------------------------------------------------------------- UART baud index

std::uint8_t TriggerControl::get_uart_baud_index() const {
    const std::uint32_t rate = model_->get_uart_baud_rate();
    for (const auto& entry : baud_map_)
        if (entry.second == rate)
            return entry.first;
    return BAUD_INDEX_NONE;
}

bool TriggerControl::set_uart_baud_index(int index) {
    if (index < 0 || index > 0xFF)
        return false;
    auto it = baud_map_.find(static_cast<std::uint8_t>(index));
    if (it == baud_map_.end())
        return false;
    model_->set_uart_baud_rate(it->second, true);
    push(PUSH_11);
    return true;
}

// ---------------------------------------------------------------- bus cells with a trace

bool TriggerControl::set_can_bit_rate(std::uint32_t value, bool notify) {
    std::printf("\n ------------can_bit_rate-------%ld\n", static_cast<long>(value));
    bool ok = model_->set_can_bit_rate(value, notify);
    push(PUSH_11);
    return ok;
}

bool TriggerControl::set_flexray_indicator_bit(std::uint8_t value, bool notify) {
    std::printf("\n set_flexray_indicator_bit----flexray_indicator_bit--0x%x\n", value);
    bool ok = model_->set_flexray_indicator_bit(value, notify);
    push(PUSH_11);
    return ok;
}

bool TriggerControl::set_flexray_indicator_bit_mask(std::uint8_t value, bool notify) {
    std::printf("\n set_flexray_indicator_bit_mask----mask--0x%x\n", value);
    bool ok = model_->set_flexray_indicator_bit_mask(value, notify);
    push(PUSH_11);
    return ok;
}

std::uint8_t TriggerControl::get_flexray_error_type() const { return model_->get_flexray_frame_id(); }

bool TriggerControl::set_i3c_bytes_num(std::uint16_t value, bool notify, bool push_command) {
    bool ok = model_->set_i3c_bytes_num(value, notify);
    if (push_command)
        push(PUSH_11);
    return ok;
}

// ---------------------------------------------------------------- SENT nibble counts

bool TriggerControl::set_sent_half_byte_cnt(std::uint8_t value, bool notify) {
    bool ok = model_->set_sent_half_byte_cnt(value, notify);
    const std::uint8_t frame = model_->get_sent_half_byte_cnt();
    if (model_->get_sent_byte_num() > frame)
        model_->set_sent_byte_num(frame, notify);
    push(PUSH_11);
    push(PUSH_11);
    return ok;
}

bool TriggerControl::set_sent_byte_num(std::uint8_t value, bool notify) {
    const std::uint8_t frame = model_->get_sent_half_byte_cnt();
    bool ok = model_->set_sent_byte_num(value >= frame ? frame : value, notify);
    push(PUSH_11);
    return ok;
}
