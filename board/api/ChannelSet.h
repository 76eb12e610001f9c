#pragma once
// The per-channel analog front end as the rest of the system sees it: input settings, the
// pre-offset converter codes, the gain path, the offset from calibration data, the sample
// rate for a set of open channels, and the ADC calibration steps passed through.
#include "board/api/CHANNEL_HW_INFO.h"

#include <cstdint>
#include <functional>

// The channel-state record of the vertical controller: how many flags follow, then the
// four analog channels' on flags and the two logic-analyzer flags.
struct ChannelStates {
    std::uint8_t count = 0;
    std::uint8_t flags[8] = {};
};

class ChannelSet {
public:
    virtual ~ChannelSet() = default;
    virtual void init_reference_dacs() = 0;
    virtual int set_input_impedance(int ch, int value) = 0;
    virtual int set_invert(int ch, int value) = 0;
    virtual int set_coupling(int ch, int value) = 0;
    virtual int set_pre_damping(int ch, int value) = 0;
    virtual int set_pre_offset(int ch, float code) = 0;
    virtual float get_pre_offset_resolution(int ch) = 0;
    virtual int reserved_one_a(int) { return 1; }
    virtual int set_gain(int ch, const CHANNEL_HW_INFO* info) = 0;
    virtual int reserved_one_b(int) { return 1; }
    virtual int set_post_offset(int ch, float value) = 0;
    virtual int reserved_one_c(int) { return 1; }
    virtual void init_channels() = 0;
    virtual void set_sample_mode(int) {}
    virtual std::uint64_t get_sample_rate(ChannelStates list) = 0;
    virtual int get_adc_bits() = 0;
    virtual int adc_gain_preset(int ch, const CHANNEL_HW_INFO* record) = 0;
    virtual unsigned adc_calibration_gain(int ch, const CHANNEL_HW_INFO* record, const float ratios[8]) = 0;
    virtual unsigned adc_calibration_offset(int ch, const CHANNEL_HW_INFO* record, const float levels[8]) = 0;
    virtual int adc_phase_adjust(int ch, const CHANNEL_HW_INFO* record, float* out) = 0;
    virtual int adc_clean_phase(int ch, const CHANNEL_HW_INFO* record) = 0;
    virtual int adc_phase_step(int ch, const CHANNEL_HW_INFO* record, float* out) { return 0; }
    virtual int adc_channel_preset(int ch, const CHANNEL_HW_INFO* record) { return 0; }
    virtual int reserved_zero_a(int) { return 0; }
    virtual int adc_fullscale_reset(int ch) { return 0; }
    virtual int adc_step_fullscale(int ch, int unused, const float* value) = 0;
    virtual int reserved_zero_b(int) { return 0; }
    virtual int reserved_zero_c(int) { return 0; }
    virtual int reserved_zero_d(int) { return 0; }
    virtual int adc_set_gain(int ch, int gain) = 0;
    virtual int adc_preset(int ch, int value) = 0;
    virtual int adc_set_phase(int ch, int phase) = 0;
    virtual int adc_get_gain(int ch) = 0;
    virtual int adc_reserved_a() = 0;
    virtual int adc_reserved_b() = 0;
    // Offset from calibration data (channels 0..3), then the relay word; 1.
    virtual int set_vertical_offset(int ch, const CHANNEL_HW_INFO* info, float bias, float probe_bias) = 0;
    // 1, or -1 while the vertical controller does not exist.
    virtual int update() = 0;
    virtual void reserved_noop() {}
    virtual std::uint64_t get_sample_rate_by_mask(unsigned mask) = 0;
    virtual int ensure_adc() = 0;

    // The names the vertical and trigger systems call the offset operation by.
    int set_baseline(int ch, const CHANNEL_HW_INFO* info, float bias, float probe_bias) {
        return set_vertical_offset(ch, info, bias, probe_bias);
    }
    bool set_external_trigger(int source, const CHANNEL_HW_INFO* info, float coupling, float level) {
        return set_vertical_offset(source, info, coupling, level) != 0;
    }
    void select_cal_path(int) {}
};

// Sample rate of the ADC for n open channels: 2 -> 625 MS/s, 3 or 4 -> 312.5 MS/s, else 1.25 GS/s.
std::uint64_t sample_rate_for_open_channels(int n);

// Registers the process's channel set: 1, or 0 for null or a second one (which is refused).
int channel_set_instantiate(ChannelSet* set);
ChannelSet* get_channel_set();
// The reference outputs; 1.
int channel_set_init();
