#pragma once
// The FPGA's frequency counters and totalizers, the thin layer that the counter
// readouts and every other engine that needs a frequency (autoset, the horizontal settings,
// power analysis, the remote frequency query) go through. Register talk only: gate, reset,
// digital input, N and R pairs and the 48-bit totals, all through hw_interface.
//
// Sources: 0..3 CH1..CH4, 4..19 D0..D15 (the digital counter), 20 EXT, 21 EXT/5, 22 AC line
// (the external counter). Counter bits: 0..3 CH1..CH4, 4 digital, 5 external.
#include <cstdint>

class kel_counter_system {
public:
    static constexpr double kRefHz = 156250000.0;
    static constexpr int kAllCounters = 63;
    static constexpr std::uint32_t kSaturated = 0xFFFFFFFFu;

    static kel_counter_system& instance();

    // Gate register 254 := ms x 156,250 >> 16 (computed in 32 bits), then every counter reset.
    void init_gate(int ms);
    // Gate register 254 := ms x 156,250 >> 16; the caller resets the counters after it.
    void set_gate_time(int ms);
    // Register 122 := mask, then 0.
    void reset_counter(int mask);
    // Frequency in Hz: N x 156,250,000 / R; 0 for a closed analog channel, no reference
    // count, a saturated count, or a source outside 0..22.
    double get_freq_value(int source);
    // Period in seconds: R / (N x 156,250,000); 0 also when N is 0.
    double get_period_value(int source);
    // The 48-bit event count (0 for a source above 21).
    std::uint64_t get_totalize_value(int source);
    // Register 1278 := mask.
    void set_totalize_enable(int mask);
    // Pulses register 1276 with the source's counter bit (nothing for the AC line).
    void clear_totalize(int source);
    // Register 554 := source - 4 for a digital line (4..19); nothing otherwise.
    void set_digital_channel(int source);

    // The gate code of a gate time: (ms x 156,250 in 32 bits) >> 16, as 16 bits.
    static std::uint16_t gate_code(int ms);
    // The counter bit of a source (CH1..CH4 bit 0..3, D0..D15 bit 4, EXT and EXT/5 bit 5);
    // -1 for the AC line and anything else.
    static int counter_bit(int source);

private:
    // N and R of the source; false (with the error line of `func`) outside 0..22, or for a
    // closed analog channel.
    bool read_pair(int source, const char* func, std::uint32_t* n, std::uint32_t* r);
};
