#include "core/acquire/AcquireModel.h"

#include "base/console_log.h"

AcquireModel::AcquireModel(std::uint16_t id)
    : ch_id(id), disp_points_(id >= 12 && id <= 15 ? kFftDispBufferPoints : kDispBufferPoints) {
    data.probe = 1.0f;
    main_.wave_buffer.reset(new float[kWaveBufferPoints]());
    zoom_.wave_buffer.reset(new float[kWaveBufferPoints]());
    main_.disp_buffer.reset(new float[static_cast<std::size_t>(disp_points_)]());
    zoom_.disp_buffer.reset(new float[static_cast<std::size_t>(disp_points_)]());
    DEBUG_PRINT("ch_id = %d.....identity = %d>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>\r\n", id, ch_id);
}
