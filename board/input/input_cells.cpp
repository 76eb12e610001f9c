#include "board/api/input_cells.h"

#include "data/sys_param/DataCellBase.h"

#include <cstdint>
#include <cstring>
#include <mutex>

namespace input_cells {

long read_int(const char* name) {
    DataCellBase* cell = nullptr;
    {
        std::lock_guard<std::mutex> lk(DataCellBase::param_mtx);
        auto it = DataCellBase::param.find(name);
        if (it == DataCellBase::param.end())
            return 0;
        cell = it->second;
    }
    std::lock_guard<std::recursive_mutex> lk(DataCellBase::mtx);
    const void* p = cell->data();
    if (!p)
        return 0;
    switch (cell->size()) {
    case 1: return *static_cast<const std::uint8_t*>(p);
    case 2: { std::int16_t v; std::memcpy(&v, p, 2); return v; }
    case 4: { std::int32_t v; std::memcpy(&v, p, 4); return v; }
    case 8: { std::int64_t v; std::memcpy(&v, p, 8); return static_cast<long>(v); }
    default: return 0;
    }
}

} // namespace input_cells
