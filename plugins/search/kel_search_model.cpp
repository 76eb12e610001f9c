#include "plugins/search/kel_search_model.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "core/utils/system_info_control.h"

#include <cstdint>
#include <cstring>

namespace {

bool write_text(DataCellBase* cell, char* buf, const char* text) {
    if (!cell || !buf || cell->size() == 0)
        return false;
    std::memset(buf, 0, cell->size());
    std::strncpy(buf, text ? text : "", cell->size() - 1);
    return true;
}

bool default_save_path(DataCellBase* cell, char* buf) { return write_text(cell, buf, "Local"); }
bool default_save_name(DataCellBase* cell, char* buf) { return write_text(cell, buf, get_default_file_name()); }

bool default_width(DataCellBase* cell, unsigned char* buf) {
    if (!cell || !buf || cell->size() < SEARCH_WIDTH_BYTES)
        return false;
    const std::uint64_t pair[2] = {4, 5};
    std::memcpy(buf, pair, sizeof pair);
    return true;
}

// Every symbol a pattern symbol; a stored file with others falls back to the default.
bool check_code(DataCellBase* cell, unsigned char* buf) {
    if (!cell || !buf)
        return false;
    for (std::uint32_t i = 0; i < cell->size(); ++i)
        if (buf[i] > SEARCH_SYMBOL_MAX)
            return false;
    return true;
}

using TextDefault = bool (*)(DataCellBase*, char*);
TextDefault text_default(const char* id) {
    return std::strcmp(id, "search_save_path") == 0 ? default_save_path : default_save_name;
}

} // namespace

kel_search_model::kel_search_model() : values_(new Values) {
    std::memset(values_.get(), 0, sizeof(Values));
    Values& v = *values_;
#define SEARCH_NEW_S(id, T, def, mn, mx, push)                                                   \
    id = keep(newDataCellIO<T>(CELL_STORE_FILE, #id, &v.id, def, mn, mx, clamp_to_limits<T>));
#define SEARCH_NEW_T(id, n)                                                                      \
    id = keep(newDataCellArray<char>(CELL_STORE_FILE, #id, n, v.id, accept_any<char>,            \
                                     text_default(#id)));                                  \
    text_default(#id)(id, v.id);
#define SEARCH_NEW_W(id, push)                                                                   \
    id = keep(newDataCellArray<unsigned char>(CELL_STORE_FILE, #id, SEARCH_WIDTH_BYTES, v.id,    \
                                              accept_any<unsigned char>, default_width));        \
    default_width(id, v.id);
#define SEARCH_NEW_C(id, push)                                                                   \
    id = keep(newDataCellArray<unsigned char>(CELL_STORE_FILE, #id, SEARCH_CODE_BYTES, v.id,     \
                                              check_code, default_digital_code));                \
    default_digital_code(id, v.id);
    SEARCH_CELLS(SEARCH_NEW_S, SEARCH_NEW_T, SEARCH_NEW_W, SEARCH_NEW_C)
#undef SEARCH_NEW_S
#undef SEARCH_NEW_T
#undef SEARCH_NEW_W
#undef SEARCH_NEW_C
}

kel_search_model::~kel_search_model() = default;
