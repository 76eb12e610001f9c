#pragma once
// This board's front end: four channels of attenuator relay, variable-gain amplifier and a
// coarse/fine offset converter pair, all sampled by one interleaving ADC.
#include "board/api/ChannelSet.h"

class ADC_Ctrl;
class VGA_Ctrl;
class DAC;
class MSO_IO_Ctrl;
class ChannelOffsetCal;
class FactoryAdcCodes;

// Per-channel state as last set.
struct ChannelFrontState {
    std::int32_t impedance = 0;
    std::int32_t coupling = 0;
    std::int32_t invert = 0;
    std::int32_t pre_damping = 0;
    float pre_offset = 0;
    std::int32_t bandwidth = 0;
};

// Builds the FPGA link object's users: the ADC controller on the factory image's codes, then
// the front-end facade on the calibration's offsets, which registers itself.
void create_channel_set(ChannelOffsetCal& offsets, FactoryAdcCodes& adc_codes);

class TALVENOXA_ChannelSet : public ChannelSet {
public:
    static constexpr double kFineStep = 0.029182879377431907;  // 7.5 / 257
    // Converter lines of each channel: fine X, coarse C.
    static constexpr int kFineLine[4] = {0, 2, 10, 8};
    static constexpr int kCoarseLine[4] = {4, 6, 12, 14};

    // The process's drivers, fetched (and retried) until each exists; registers itself.
    explicit TALVENOXA_ChannelSet(ChannelOffsetCal* cal);
    // Drivers of a test's own; registers nothing.
    TALVENOXA_ChannelSet(ChannelOffsetCal* cal, ADC_Ctrl* adc, VGA_Ctrl* vga, DAC* dac, MSO_IO_Ctrl* io);

    void init_reference_dacs() override;
    int set_input_impedance(int ch, int value) override;
    int set_invert(int ch, int value) override;
    int set_coupling(int ch, int value) override;
    int set_pre_damping(int ch, int value) override;
    int set_pre_offset(int ch, float code) override;
    float get_pre_offset_resolution(int ch) override { return 0.029182879f; }
    int set_gain(int ch, const CHANNEL_HW_INFO* info) override;
    int set_post_offset(int ch, float value) override;
    void init_channels() override;
    std::uint64_t get_sample_rate(ChannelStates list) override;
    int get_adc_bits() override { return 12; }
    int adc_gain_preset(int ch, const CHANNEL_HW_INFO* record) override;
    unsigned adc_calibration_gain(int ch, const CHANNEL_HW_INFO* record, const float ratios[8]) override;
    unsigned adc_calibration_offset(int ch, const CHANNEL_HW_INFO* record, const float levels[8]) override;
    int adc_phase_adjust(int ch, const CHANNEL_HW_INFO* record, float* out) override;
    int adc_clean_phase(int ch, const CHANNEL_HW_INFO* record) override;
    int adc_step_fullscale(int ch, int unused, const float* value) override;
    int adc_set_gain(int ch, int gain) override;
    int adc_preset(int ch, int value) override;
    int adc_set_phase(int ch, int phase) override;
    int adc_get_gain(int ch) override;
    int adc_reserved_a() override;
    int adc_reserved_b() override;
    int set_vertical_offset(int ch, const CHANNEL_HW_INFO* info, float bias, float probe_bias) override;
    int update() override;
    std::uint64_t get_sample_rate_by_mask(unsigned mask) override;
    int ensure_adc() override;

    const ChannelFrontState& state(int ch) const { return channel_state[ch & 3]; }

private:
    bool range_ok(int ch, const char* op) const;

    ChannelOffsetCal* param_cal;
    ADC_Ctrl* adc;
    VGA_Ctrl* vga;
    DAC* dac;
    MSO_IO_Ctrl* io;
    ChannelFrontState channel_state[4];
};
