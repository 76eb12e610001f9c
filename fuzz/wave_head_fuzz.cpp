// libFuzzer entry: arbitrary bytes as the text head of a waveform file (.dat). A head the reader
// takes must be one that fits its records and the instrument; the entry aborts on one that does
// not: a sample interval that is not positive, positions outside the record's depth, a trigger
// point that its trigger time does not bring inside the record, a depth of no points or beyond
// the memory, scales, trigger time, probe or zero line beyond the settings' ranges, a second
// record of a channel.
#include "plugins/storage/wave_file.h"

#include <cmath>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    WaveFileHead head;
    if (parse_wave_head(text, head) <= 0)
        return 0;
    for (std::size_t i = 0; i < head.channels.size(); ++i) {
        const ChannelParam& c = head.channels[i];
        // The screen's reference in points, for the shortest and the longest interval the
        // stored whole ps stand for.
        const double near = static_cast<double>(c.trigger) + c.trigger_time / static_cast<double>(c.sample_rate);
        const double far = static_cast<double>(c.trigger) + c.trigger_time / (static_cast<double>(c.sample_rate) + 1);
        const double depth = static_cast<double>(c.depth);
        const bool reference_inside = (near >= 0 || far >= 0) && (near <= depth || far <= depth);
        const bool holds = c.channel >= 0 && c.channel <= kLastChannelId && c.sample_rate > 0 && c.depth >= 1 &&
                           c.depth <= kWaveDepthMax && c.x_start >= 0 && c.x_start < c.x_end && c.x_end <= c.depth &&
                           reference_inside && std::isfinite(c.x_scale) && c.x_scale > 0 &&
                           std::isfinite(c.trigger_time) && std::fabs(c.trigger_time) <= kWaveTriggerTimeMax &&
                           c.y_scale > 0 && std::isfinite(c.y_scale) && c.probe >= kWaveProbeMin &&
                           c.probe <= kWaveProbeMax && c.y_zero >= kWaveYZeroMin && c.y_zero <= kWaveYZeroMax;
        if (!holds)
            std::abort();
        for (std::size_t j = 0; j < i; ++j)
            if (head.channels[j].channel == c.channel)
                std::abort();
    }
    return 0;
}
