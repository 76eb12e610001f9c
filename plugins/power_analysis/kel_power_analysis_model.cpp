#include "plugins/power_analysis/kel_power_analysis_model.h"

#include "data/sys_param/DataCellIO.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "core/utils/system_info_control.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

std::string text_default_of(const char* cell) {
    if (!std::strcmp(cell, "analysis_save_file_name")) {
        const char* base = get_default_file_name();
        return base ? base : "";
    }
    if (!std::strcmp(cell, "analysis_save_file_path"))
        return "Local";
    if (!std::strcmp(cell, "analysis_load_file_path"))
        return "Local:/soa_mask.csv";
    return {};
}

bool pa_text_default(DataCellBase* cell, char* buf) {
    std::memset(buf, 0, cell->size());
    const std::string t = text_default_of(cell->name());
    std::memcpy(buf, t.data(), std::min<std::size_t>(t.size(), cell->size() - 1));
    return true;
}

} // namespace

kel_power_analysis_model::kel_power_analysis_model() {
#define PA_MODEL_MAKE_N(id, name, T, storage, def, lo, hi)                                         \
    id##_cell_ = newDataCellIO<T>(storage, name, &v_.id, def, lo, hi, clamp_to_limits<T>);
#define PA_MODEL_MAKE_T(id, name)                                                                  \
    id##_cell_ = newDataCellArray<char>(0, name, kTextSize, v_.id, accept_any<char>, pa_text_default); \
    pa_text_default(id##_cell_, v_.id);
    PA_MODEL_CELLS(PA_MODEL_MAKE_N, PA_MODEL_MAKE_T)
#undef PA_MODEL_MAKE_N
#undef PA_MODEL_MAKE_T
}
