#pragma once
// The FPGA's digital voltmeter: the sample count N, the sum S1 and the sum of
// squares S2 of the ADC codes of a selected channel, held while they are read, and their
// conversion to volts; and the rear AUX output pulse it drives on a limit hit.
#include <cstdint>

class kel_dvm_system {
public:
    static constexpr std::uint32_t kPeriodRefs = 3906250;  // 25 ms of 156.25 MHz
    enum Mode : std::uint8_t { kDc = 0, kAcRms = 1, kDcAcRms = 2 };

    static kel_dvm_system& instance();

    // The voltmeter period: registers 1036/1038 := 3,906,250.
    void init();
    // Selects the channel, holds its sums, converts them by the mode and releases the hold:
    // true with *volts set when the channel is on and has accumulated samples.
    bool measure(int channel, int mode, double* volts);
    // The conversion itself, from N, S1 and S2 of a channel in the state given: a radicand that
    // rounds below 0 counts as 0 (a constant input reads 0 V RMS, never NaN).
    static double convert(int mode, std::uint32_t n, std::uint64_t s1, std::uint64_t s2, double mv_per_code,
                          double zero_code);
    // Registers 890 := aux switch, 886/888 := width x 156,250,000, 884 := polarity.
    void sync_aux_output(bool on, double width_s, std::uint8_t polarity);
    // Register 882 := 0, then 1.
    void pulse_aux();
};
