#include "core/probe_calibration/kel_probe_calibration_gain_offset.h"

#include "core/probe_calibration/kel_ch_probe_calibration_info.h"
#include "platform/mono_clock.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int kSelZero = 6;
constexpr int kSelThree = 5;

struct BusyScope {
    explicit BusyScope(kel_probe_calibration_base& b) : b_(b) { b_.set_busy(true); }
    ~BusyScope() { b_.set_busy(false); }
    kel_probe_calibration_base& b_;
};

} // namespace

bool kel_probe_calibration_gain_offset::round_average(const ProbeCalRecord& r, float* out) {
    if (!r.samples || r.right - r.left < 1)
        return false;
    const long trim = (r.right - r.left) / 20;
    std::int64_t sum = 0;
    long count = 0;
    for (long i = r.left + trim; i < r.right - trim; ++i) {
        const float s = r.samples[i];
        if (s == kNoData)
            continue;
        // A level at the converter's limits is a clipped level, not the reference's: a round
        // that holds one is no measurement (a 1:1 probe puts the 3 V reference off the top).
        if (s <= kCodeMin || s >= kCodeMax)
            return false;
        // The hardware's accumulator is an integer: each addition is truncated.
        sum = static_cast<std::int64_t>(static_cast<double>(sum) + static_cast<double>(s));
        ++count;
    }
    if (count == 0)
        return false;
    *out = static_cast<float>(sum) / static_cast<float>(count);
    return true;
}

// Only rounds that delivered samples count: a round without data is no measurement of 0.
bool kel_probe_calibration_gain_offset::get_avg(int ch, int reference, double* out) {
    if (ops_.set_square_sel) {
        if (reference == 0)
            ops_.set_square_sel(kSelZero);
        else if (reference == 3)
            ops_.set_square_sel(kSelThree);
    }
    osc::sleep_ms(500);
    if (!ops_.acquire)
        return false;
    double total = 0;
    int used = 0;
    for (int i = 0; i < kRounds; ++i) {
        ProbeCalRecord r;
        float avg = 0;
        if (ops_.acquire(ch, &r) && round_average(r, &avg)) {
            total += avg;
            ++used;
        }
        if (ops_.after_round)
            ops_.after_round();
    }
    if (used == 0)
        return false;
    *out = total / used;
    return true;
}

bool kel_probe_calibration_gain_offset::calculation_handle(int ch) {
    BusyScope busy(*this);
    const std::string sn = ops_.probe_serial ? ops_.probe_serial(ch) : std::string();
    kel_ch_probe_calibration_info* info = find_probe_calibration_info(ch);
    if (!info || !kel_ch_probe_calibration_info::serial_storable(sn)) {
        std::printf("probe calibration: CH%d has no list or an unstorable serial number\r\n", ch + 1);
        return false;
    }
    if (ops_.prepare_channel)
        ops_.prepare_channel(ch);
    const double p = ops_.probe_factor ? ops_.probe_factor(ch) : 1.0;
    if (ops_.set_measure_scale)
        ops_.set_measure_scale(ch);
    double self = 0, zero = 0, low = 0, high = 0;
    bool ok = get_avg(ch, 0, &self);
    if (ok && ops_.set_measure_scale)
        ops_.set_measure_scale(ch);
    ok = ok && get_avg(ch, 0, &zero);
    const double vdiv = ops_.volts_per_div ? ops_.volts_per_div(ch) : 0.0;
    const double v = static_cast<float>(vdiv / 500.0);
    const double offset = (p != 0) ? (zero - self) * v / p : 0.0;
    if (ok && ops_.set_offset)
        ops_.set_offset(ch, -3.0 * vdiv);
    ok = ok && get_avg(ch, 0, &low) && get_avg(ch, 3, &high);
    if (ops_.push_all)
        ops_.push_all();
    const double gain = (high - low) * v / 3.0;
    // The probe's old calibration stays until the new one is complete and plausible.
    if (ok && !(std::isfinite(gain) && gain > 0))
        ok = false;
    if (ok)
        ok = info->replace_entry(sn, gain, offset);
    if (ops_.set_offset)
        ops_.set_offset(ch, 0.0);
    if (!ok)
        std::printf("probe calibration: CH%d failed, the stored calibration is kept\r\n", ch + 1);
    return ok;
}
