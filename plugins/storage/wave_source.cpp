#include "plugins/storage/wave_source.h"

#include "core/acquire/AcqLinks.h"
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireModel.h"
#include "core/acquire/AcquireSystem.h"

#include <algorithm>

int wave_math_type(int channel) {
    int s1 = 0, s2 = 0, type = -1;
    if (channel < 4 || channel > 7 || !acq_links().math_channel(channel, &s1, &s2, &type))
        return -1;
    return type;
}

bool WaveSource::pick(int channel) {
    AcquireSystem* sys = get_acquire_system();
    AcquireControl* ctl = sys ? sys->acquire_control() : nullptr;
    AcquireModel* m = ctl ? ctl->get_model(channel) : nullptr;
    if (!m)
        return false;
    display = wave_math_type(channel) == 2;
    if (display) {
        record = *ctl->get_main_disp_info(channel);
        buffer = ctl->get_main_disp_buffer(channel);
        capacity = m->disp_buffer_points();
    } else {
        record = *ctl->get_main_data_info(channel);
        buffer = ctl->get_main_wave_buffer(channel);
        capacity = AcquireModel::kWaveBufferPoints;
    }
    return buffer != nullptr;
}

std::size_t WaveSource::points_for_dat() const {
    if (display)
        return 1000;
    const std::int64_t depth = std::max<std::int64_t>(record.DataDepth, 0);
    return static_cast<std::size_t>(std::min<std::int64_t>(depth, capacity));
}
