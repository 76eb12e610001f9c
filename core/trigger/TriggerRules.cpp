// The settings every trigger type shares: type, source rows, sweep, coupling and the
// time-width limits. Each setter keeps the combinations the hardware supports and resets
// what a change makes meaningless before it marks the slots that resynchronise the FPGA.
#include "core/trigger/TriggerControl.h"

#include "usr_lib/Assistant.h"
#include "core/trigger/trigger_pair_order.h"

#include <cmath>

namespace {

constexpr std::uint8_t SRC_CH1 = 0;
constexpr std::uint8_t SRC_CH2 = 1;
constexpr std::uint8_t SRC_D0 = 4;
constexpr std::uint8_t SRC_D15 = 19;
constexpr std::uint8_t SRC_EXT = 20;
constexpr std::uint8_t SRC_AC_LINE = 22;
constexpr std::uint8_t COUPLING_DC = 0;
constexpr std::uint8_t COUPLING_AC = 1;
constexpr std::uint8_t SWEEP_AUTO = 0;
constexpr std::uint8_t POLARITY_EITHER = 2;
constexpr std::uint8_t POLARITY_FALLING = 1;
constexpr int LEVEL_GAP = 9;
constexpr int PROMPT_REFUSED = 42;
constexpr int RUN_REQUEST_SWEEP = 6;
constexpr double PULSE_COUNT_NS = 1.6;
constexpr double TIME_COUNT_NS = 6.4;
constexpr short UNIT_SECOND = 1;
constexpr short MULTIPLE_NANO = 1;

bool is_protocol(std::uint8_t type) { return type >= TRIG_TYPE_UART; }

} // namespace

bool TriggerControl::set_trigger_type(int set, std::uint8_t type, bool notify) {
    if (is_protocol(type) && feature_links_.set_afterglow)
        feature_links_.set_afterglow(0);
    model_->set_trigger_level_select(any_set(set), 0, true);
    model_->set_trigger_src_select(any_set(set), 0, true);
    if (type != model_->get_trigger_type(0)) {
        if (model_->get_trigger_coupling(0) != COUPLING_DC)
            set_trigger_coupling(0, COUPLING_DC, true);
        if (model_->get_polarity(0, 0) == POLARITY_EITHER) {
            model_->set_polarity(0, 0, POLARITY_FALLING, false);
            push(PUSH_11);
        }
    }
    bool ok = model_->set_trigger_type(0, type, notify);
    if (is_dual_level_type()) {
        // The two levels must not sit on top of each other at a limit, or the lower one
        // could not be told from the upper one. The limits are those of the source the
        // levels belong to (the row-0 source), not of CH1.
        int src = model_->get_trigger_src(0, 0);
        int lo = get_level_pos_min(src), hi = get_level_pos_max(src);
        int p0 = model_->get_position0(0, 0), p1 = model_->get_position1(0, 0);
        if (p1 <= lo && p0 == lo) {
            set_position(src, 0, 0, lo + LEVEL_GAP, true);
            adjust_position(src, 0, 0);
        }
        if (p0 >= hi && p1 == hi) {
            set_position(src, 0, 1, hi - LEVEL_GAP, true);
            adjust_position(src, 0, 0);
        }
    }
    push(PUSH_39_7);
    return ok;
}

bool TriggerControl::set_trigger_src(int, int row, std::uint8_t src, bool notify) {
    if (model_->get_trigger_type(0) != TRIG_TYPE_DELAY && (row == 0 || row == 1)) {
        // Rows 0 and 1 never name the same source, except in the delay type.
        int other = row == 0 ? 1 : 0;
        if (model_->get_trigger_src(0, other) == src)
            model_->set_trigger_src(0, other, src == SRC_CH1 ? SRC_CH2 : SRC_CH1, true);
    }
    if (src >= SRC_D0 && src <= SRC_D15) {
        if (links_.counter_set_digital_source)
            links_.counter_set_digital_source(src);
        if (links_.counter_clear) {
            links_.counter_clear(src);
            links_.counter_clear(src);
        }
    } else if (model_->get_trigger_type(0) == TRIG_TYPE_EDGE && src == SRC_EXT &&
               model_->get_trigger_coupling(0) > COUPLING_AC) {
        set_trigger_coupling(0, COUPLING_DC, true);
    }
    bool ok = model_->set_trigger_src(0, row, src, notify);
    push(PUSH_8_11);
    return ok;
}

void TriggerControl::reset_trigger_sources() {
    for (std::uint8_t row = 0; row < 4; ++row)
        set_trigger_src(0, row, row, true);
}

bool TriggerControl::set_trigger_mode(int, std::uint8_t sweep, bool notify) {
    if (links_.record_running && links_.record_running())
        return false;
    bool scanning = links_.scan_running && links_.scan_running();
    if (scanning && links_.roll_enabled && links_.roll_enabled()) {
        prompt(PROMPT_REFUSED);
        sweep = SWEEP_AUTO;
    }
    bool ok = model_->set_trigger_mode(0, sweep, notify);
    if (acquire_links_.run)
        acquire_links_.run(RUN_REQUEST_SWEEP);
    push(PUSH_6);
    return ok;
}

bool TriggerControl::set_trigger_coupling(int, std::uint8_t coupling, bool notify) {
    if (model_->get_trigger_type(0) != TRIG_TYPE_EDGE) {
        coupling = COUPLING_DC;
    } else {
        std::uint8_t src = model_->get_trigger_src(0, 0);
        if ((src == SRC_EXT && coupling > COUPLING_AC) || (src == SRC_AC_LINE && coupling > COUPLING_DC))
            coupling = COUPLING_DC;
    }
    bool ok = model_->set_trigger_coupling(0, coupling, notify);
    push(PUSH_9);
    return ok;
}

// ---------------------------------------------------------------- time widths

bool TriggerControl::set_time_width(int, int k, std::uint64_t counts, bool notify) {
    bool ok = set_ordered_pair(
        k == 0 ? 0 : 1, counts, [this](int b) { return model_->get_trig_time_width(0, b); },
        [this, notify](int b, std::uint64_t c) { return model_->set_trig_time_width(0, b, c, notify); });
    push(PUSH_11);
    return ok;
}

double TriggerControl::count_ns() const {
    std::uint8_t type = model_->get_trigger_type(0);
    return type == TRIG_TYPE_PULSE || type == TRIG_TYPE_SLOPE ? PULSE_COUNT_NS : TIME_COUNT_NS;
}

double TriggerControl::counts_to_ns(std::uint64_t counts) const {
    return static_cast<double>(counts) * count_ns();
}

std::uint64_t TriggerControl::ns_to_counts(double ns) const {
    double counts = ns / count_ns();
    // Negative or unreadable times have no count; they become the shortest one. Longer
    // times than the registers hold take the longest.
    if (!(counts > 0))
        return 0;
    if (counts >= static_cast<double>(TRIG_TIME_COUNT_MAX))
        return TRIG_TIME_COUNT_MAX;
    return static_cast<std::uint64_t>(counts);
}

bool TriggerControl::set_time_width_value(int set, int k, const LogicValue& value, bool notify) {
    Assistant a;
    a.set_logic_value(value);
    return set_time_width(set, k, ns_to_counts(a.get_base_value() * 1e9), notify);
}

bool TriggerControl::get_time_width_value(int, int k, LogicValue* out) const {
    if (!out)
        return false;
    out->Value = counts_to_ns(model_->get_trig_time_width(0, k));
    out->oUnit.unit = UNIT_SECOND;
    out->oUnit.Multiple = MULTIPLE_NANO;
    return true;
}

bool TriggerControl::get_time_width_str(int set, int k, char* buffer, int length) const {
    if (!buffer)
        return false;
    LogicValue v;
    get_time_width_value(set, k, &v);
    Assistant a;
    a.set_logic_value(v);
    a.LogicValueToStr(buffer, length, 3, 5, true);
    return true;
}
