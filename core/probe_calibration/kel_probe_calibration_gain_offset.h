#pragma once
// The probe gain and offset calibration: with the probe on the calibration output, the
// channel's level is averaged at two reference outputs (0 V and 3 V) and turned into the
// probe's gain and offset, stored in the channel's list under the probe's serial number.
// Runs on the acquisition thread's calibration handler with "mtxMainThread" held.
#include "runtime_utils/Singleton_template.h"
#include "runtime_utils/hook_members.h"

#include <atomic>
#include <functional>
#include <string>

class kel_probe_calibration_base {
public:
    virtual ~kel_probe_calibration_base() = default;
    // True when a new entry was stored.
    virtual bool calculation_handle(int ch) = 0;
    bool busy() const { return busy_.load(); }
    void set_busy(bool b) { busy_ = b; }

private:
    std::atomic<bool> busy_{false};
};

// One acquired record of a channel: samples [left, right) of its main buffer.
struct ProbeCalRecord {
    const float* samples = nullptr;
    long left = 0;
    long right = 0;
};

// What the procedure does to the rest of the instrument. The program's operations are
// connected at start-up; an operation left empty is skipped, and a missing acquisition
// makes every average fail.
struct ProbeCalibrationOps {
    // The calibration output's selection (6 = 0 V, 5 = 3 V), written without notification
    // with its hardware command, then everything re-synchronised.
    std::function<void(int selection)> set_square_sel;
    // One forced acquisition of the channel, read and transformed (the record stays valid
    // until after_round); false when nothing was acquired.
    std::function<bool(int ch, ProbeCalRecord* out)> acquire;
    // Holds the acquisition and redraws the waveform windows.
    std::function<void()> after_round;
    // The probe's serial number as the channel board reports it.
    std::function<std::string(int ch)> probe_serial;
    // Channel set-up: offset and bias 0, position 0, 200 us/div at depth 500, the scale for
    // the measurement; the probe factor; volts per division; the channel's offset in volts.
    std::function<void(int ch)> prepare_channel;
    std::function<void(int ch)> set_measure_scale;
    std::function<double(int ch)> probe_factor;
    std::function<double(int ch)> volts_per_div;
    std::function<void(int ch, double volts)> set_offset;
    // Final re-synchronisation of every hardware slot.
    std::function<void()> push_all;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = ProbeCalibrationOps;
        OSC_FILLS(set_square_sel);
        OSC_FILLS(acquire);
        OSC_FILLS(after_round);
        OSC_FILLS(probe_serial);
        OSC_FILLS(prepare_channel);
        OSC_FILLS(set_measure_scale);
        OSC_FILLS(probe_factor);
        OSC_FILLS(volts_per_div);
        OSC_FILLS(set_offset);
        OSC_FILLS(push_all);
    }
};

class kel_probe_calibration_gain_offset : public kel_probe_calibration_base,
                                          public Singleton_template<kel_probe_calibration_gain_offset> {
public:
    static constexpr int kRounds = 5;
    static constexpr float kNoData = 3.4028235e38f;
    // The converter's limits as the record's codes show them.
    static constexpr float kCodeMin = 0.0f;
    static constexpr float kCodeMax = 4095.0f;

    void set_ops(ProbeCalibrationOps ops) { ops_ = std::move(ops); }
    ProbeCalibrationOps& ops() { return ops_; }

    // False (nothing stored, the old entry kept) when any average had no samples or the
    // entry could not be stored.
    bool calculation_handle(int ch) override;
    // The channel's averaged level (codes) at a reference (0 or 3) over the rounds that had
    // samples; false when none had.
    bool get_avg(int ch, int reference, double* out);

    // One round's mean over the record with 5 % trimmed at each end, no-data samples skipped;
    // false when no sample was usable or one sits at the converter's limits (clipped).
    static bool round_average(const ProbeCalRecord& r, float* out);

private:
    friend class Singleton_template<kel_probe_calibration_gain_offset>;
    kel_probe_calibration_gain_offset() = default;

    ProbeCalibrationOps ops_;
};
