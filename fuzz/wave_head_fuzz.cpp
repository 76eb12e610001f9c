// libFuzzer entry: arbitrary bytes as the text head of a waveform file (.dat). A head the reader
// takes must be one a record can hold; the entry aborts on one that is not: positions outside
// the acquisition memory or not in order, a second record of a channel, a depth beyond the
// memory, volt scales or probes that are not positive.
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
        const bool holds = c.x_start >= 0 && c.x_start < c.x_end && c.x_end <= kWaveDepthMax && c.depth >= 0 &&
                           c.depth <= kWaveDepthMax && std::isfinite(c.x_scale) && c.y_scale > 0 &&
                           std::isfinite(c.y_scale) && c.probe > 0 && std::isfinite(c.probe);
        if (!holds)
            std::abort();
        for (std::size_t j = 0; j < i; ++j)
            if (head.channels[j].channel == c.channel)
                std::abort();
    }
    return 0;
}
