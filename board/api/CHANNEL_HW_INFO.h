#pragma once
// The front-end record of one channel: the vertical controller fills it from the channel's
// settings, the front-end drivers read it.
#include <cstdint>

struct CHANNEL_HW_INFO {
    std::uint8_t active = 0;            // nonzero when the channel is on
    std::uint16_t open_mask = 0;        // bit n: analog channel n is on
    std::int8_t v_range = 0;            // vertical range index (0 = 1 mV/div, 1-2-5 steps)
    std::uint8_t invert = 0;
    std::uint8_t adc_mode = 1;          // 1 single, 2 dual, 3 quad channel mode
    std::uint8_t bandwidth_limit = 0;   // 1 when the bandwidth limit is on
    std::uint8_t impedance = 0;
    std::uint8_t coupling = 0;          // 0 DC, 1 AC
    float probe_ratio = 1;            // probe attenuation (0.5, 1000 ... kept whole)
    std::uint64_t rate_mode3 = 312500000;
    std::uint64_t rate_mode2 = 625000000;
    std::uint64_t rate_mode1 = 1250000000;

    std::uint64_t get_sample_rate(int mode) const {
        if (mode == 2)
            return rate_mode2;
        if (mode == 3)
            return rate_mode3;
        return rate_mode1;
    }
    int get_rate_step(int mode) const {
        int step2 = rate_mode3 != rate_mode1 ? 1 : 0;
        if (mode == 2)
            return step2;
        if (mode == 3)
            return rate_mode3 != rate_mode2 ? 2 : step2;
        return 0;
    }
};

using ChannelHwInfo = CHANNEL_HW_INFO;
