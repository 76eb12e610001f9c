#include "core/hardware/FrontEndCoreProvider.h"

#include "board/api/ChannelSet.h"

void FrontEndCoreProvider::front_end_update() {
    if (ChannelSet* set = get_channel_set())
        set->update();
}

double FrontEndCoreProvider::front_end_sample_rate() {
    ChannelSet* set = get_channel_set();
    if (!set)
        return 0;
    unsigned mask = 0;
    for (int ch = 0; ch < 4; ++ch)
        if (is_data_valid(ch))
            mask |= 1u << ch;
    return static_cast<double>(set->get_sample_rate_by_mask(mask));
}
