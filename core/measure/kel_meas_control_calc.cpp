// The computing side of the measurement control: one item from the library with the RMS unit,
// the unit text of an item, the per-snapshot work of the measurement thread, the two blocking
// measurements of remote control and the trend slot.
#include "usr_lib/Assistant.h"
#include "core/vertical/YControl.h"
#include "core/measure/kel_meas_control.h"
#include "core/measure/meas_control_links.h"
#include "core/measure/meas_engine.h"
#include "meas_lib/meas_lib.h"
#include "base/named_lock.h"

#include <cmath>

#define MEAS_ENGINE_LOCK(site) named_lock<std::mutex> engine_lock(meas_engine_mutex(), kMeasEngineMutexName, site)

namespace {

constexpr std::int16_t kUnitDbm = 30;
constexpr std::int16_t kUnitDb = 4;

bool is_rms_item(std::uint8_t item) { return item >= 9 && item <= 12; }

int channel_of(std::uint8_t src) { return src < MEAS_FIRST_DIGITAL ? src : 16; }

int unit_kind(const meas_item& it) {
    if (it.flags & MEAS_ITEM_AREA)
        return 2;
    if (it.flags & MEAS_ITEM_LEVEL)
        return 1;
    return 0;
}

std::string math_expression_unit(int ch) {
    const auto& unit = meas_math_links().math_expression_unit;
    return unit ? unit(ch) : std::string();
}

} // namespace

bool kel_meas_control::calc_item_value(std::uint8_t item, std::uint8_t src1, std::uint8_t src2, float* out) {
    if (item >= MEAS_MEAS_ITEM_COUNT || !out)
        return false;
    float v = 0;
    if (!meas_calc_item(src1, src2, static_cast<int>(meas_item_type(meas_item_table[item])), &v))
        return false;
    if (is_rms_item(item)) {
        const int unit = get_rms_unit();
        if (unit == 1) {
            if (v == 0.0f)
                return false;
            const float sq = v * v;  // power into 50 ohm, in dBm
            v = static_cast<float>(10.0 * std::log10(double(sq) / 50.0 * 1000.0));
        } else if (unit == 2) {
            if (v == 0.0f)
                return false;
            v = static_cast<float>(20.0 * std::log10(double(v) / get_rms_db_ref_val()));
        }
    }
    *out = v;
    return true;
}

std::string kel_meas_control::get_item_unit_text(std::uint8_t item, std::uint8_t src) {
    if (item >= MEAS_ITEM_COUNT || src >= MEAS_SOURCE_COUNT)
        return std::string();
    const meas_item& it = meas_item_table[item];
    const int ch = channel_of(src);
    const bool math = src >= 4 && src <= 7;
    YControl* y = get_y_controller();
    int unit = static_cast<int>(it.unit);
    std::string suffix;
    switch (unit_kind(it)) {
    case 1:
        unit = y ? y->get_unit(ch, false) : 3;
        if (math && unit == UNIT_NONE)
            suffix = math_expression_unit(ch);
        if (is_rms_item(item)) {
            const int rms = get_rms_unit();
            if (rms == 1)
                unit = kUnitDbm;
            else if (rms == 2)
                unit = kUnitDb;
            else
                suffix += "rms";
        }
        if (item == 78 || item == 79)
            suffix += "/s";
        break;
    case 2:
        unit = y ? y->get_unit(ch, true) : 7;
        if (math && unit == UNIT_NONE)
            suffix = math_expression_unit(ch) + "s";
        break;
    default:
        break;
    }
    return std::string(GetUnit(static_cast<short>(unit))) + suffix;
}

bool kel_meas_control::measure_snapshot_items(std::uint8_t src, MeasSnapshotEntry* out, int count) {
    const FreshSnapshotTicket ticket = meas_request_fresh_snapshot(src, src);
    meas_snapshot_now();
    // The snapshot task may not run (acquisition stopped, thread gone): a remote command must
    // not hang on it, so the wait is bounded and the entries stay invalid.
    const bool fresh = meas_wait_fresh_snapshot(ticket, kFreshSnapshotWaitMs);
    const int n = std::min(count, MEAS_SNAPSHOT_COUNT);
    MEAS_ENGINE_LOCK("measure_snapshot_items");
    if (fresh)
        prepare_source(src);
    for (int i = 0; out && i < n; ++i) {
        out[i].item = static_cast<std::uint8_t>(i);
        float v = 0;
        out[i].valid = fresh && calc_item_value(static_cast<std::uint8_t>(i), src, src, &v) ? 1 : 0;
        if (out[i].valid)
            out[i].value = v;
    }
    return true;
}

bool kel_meas_control::measure_item_now(std::uint8_t item, std::uint8_t src1, std::uint8_t src2, float* out) {
    const FreshSnapshotTicket ticket = meas_request_fresh_snapshot(src1, src2);
    meas_snapshot_now();
    if (!meas_wait_fresh_snapshot(ticket, kFreshSnapshotWaitMs))
        return false;
    MEAS_ENGINE_LOCK("measure_item_now");
    prepare_source(src1);
    if (src2 != src1)
        prepare_source(src2);
    return calc_item_value(item, src1, src2, out);
}

bool kel_meas_control::prepare_source(std::uint8_t src) {
    return meas_load_source(src, 2) && meas_statistics(src) != 0;
}

bool kel_meas_control::update_snapshot(bool) {
    if (!get_snap_is_on())
        return false;
    const std::uint8_t src = get_snap_src();
    for (int i = 0; i < MEAS_SNAPSHOT_COUNT; ++i) {
        float v = 0;
        MeasSnapshotEntry& e = snapshots_[i];
        e.valid = calc_item_value(e.item, src, src, &v) ? 1 : 0;
        if (e.valid)
            e.value = v;
    }
    return true;
}

bool kel_meas_control::update_items(bool new_acquisition) {
    if (!get_meas_is_on())
        return false;
    const auto& power_value = meas_power_links().power_item_value;
    for (auto& p : items_) {
        // Without a new acquisition only items that have no sample yet are computed, so a new
        // item shows a value at the next pass.
        if (!new_acquisition && p->statistics.count > 0)
            continue;
        float v = 0;
        bool valid = false;
        if (p->item >= MEAS_MEAS_ITEM_COUNT)
            valid = power_value && power_value(p->item, &v);
        else
            valid = calc_item_value(p->item, p->src1, p->src2, &v);
        p->valid = valid ? 1 : 0;
        if (valid) {
            p->value = v;
            p->statistics.add(v);
        }
    }
    return true;
}

bool kel_meas_control::update_trend(bool) {
    trend_.points.clear();
    trend_.valid = 0;
    if (!model_->trend_is_on->get() || trend_.item >= MEAS_MEAS_ITEM_COUNT)
        return true;
    const int index = static_cast<int>(meas_item_group(meas_item_table[trend_.item]));
    trend_.valid = (meas_trend_calc(trend_.src1, trend_.src2, index) & 1) ? 1 : 0;
    const int n = meas_trend_count();
    if (trend_.valid && n > 0) {
        const meas_cycle_entry* points = meas_trend_points();
        trend_.points.assign(points, points + n);
        meas_trend_extremes(&trend_.first, &trend_.second, &trend_.summary);
    }
    return true;
}

// ---- Trend slot --------------------------------------------------------------------------------

bool kel_meas_control::get_trend_is_on(int slot) { return slot == MEAS_TREND_SLOT && model_->trend_is_on->get(); }

void kel_meas_control::set_trend_is_on(int slot, bool on, bool notify) {
    if (slot != MEAS_TREND_SLOT)
        return;
    model_->trend_is_on->set(on, notify);
    if (!on) {
        const auto& power_trend = meas_power_links().power_set_trend_switch;
        if (power_trend)
            power_trend(false, true);
    }
}

void kel_meas_control::set_trend_item(int slot, std::uint8_t item, std::uint8_t src1, std::uint8_t src2) {
    if (slot != MEAS_TREND_SLOT)
        return;
    {
        MEAS_ENGINE_LOCK("set_trend_item");
        trend_.item = item;
        trend_.src1 = src1;
        trend_.src2 = src2;
        trend_.valid = 0;
        trend_.points.clear();
    }
    model_->trend_param_index->set(item, true);
    model_->trend_src1_index->set(src1, true);
    model_->trend_src2_index->set(src2, true);
}

MeasTrend kel_meas_control::get_trend(int) {
    MEAS_ENGINE_LOCK("get_trend");
    return trend_;
}

void kel_meas_control::clear_trend() {
    MEAS_ENGINE_LOCK("clear_trend");
    trend_.points.clear();
    trend_.valid = 0;
    trend_.first = {};
    trend_.second = {};
}

std::uint8_t kel_meas_control::get_trend_param_index(int slot) {
    return slot == MEAS_TREND_SLOT ? model_->trend_param_index->get() : MEAS_NO_ITEM;
}
void kel_meas_control::set_trend_param_index(int slot, std::uint8_t item, bool notify) {
    if (slot == MEAS_TREND_SLOT)
        model_->trend_param_index->set(item, notify);
}
std::uint8_t kel_meas_control::get_trend_src1_index(int slot) {
    return slot == MEAS_TREND_SLOT ? model_->trend_src1_index->get() : 0;
}
void kel_meas_control::set_trend_src1_index(int slot, std::uint8_t src, bool notify) {
    if (slot == MEAS_TREND_SLOT)
        model_->trend_src1_index->set(src, notify);
}
std::uint8_t kel_meas_control::get_trend_src2_index(int slot) {
    return slot == MEAS_TREND_SLOT ? model_->trend_src2_index->get() : 0;
}
void kel_meas_control::set_trend_src2_index(int slot, std::uint8_t src, bool notify) {
    if (slot == MEAS_TREND_SLOT)
        model_->trend_src2_index->set(src, notify);
}
