#include "core/trigger/TriggerModel.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "data/sys_param/cell_lock.h"

#include <cstdio>
#include <cstring>

namespace {

// Pair cells accept every value; their default is the lower bound 4 and the upper bound 5.
bool default_time_width(DataCellBase*, std::uint64_t* pair) {
    pair[0] = 4;
    pair[1] = 5;
    return true;
}

// Pattern symbols: the array is taken only when every symbol is a known one.
bool check_codes(DataCellBase* cell, unsigned char* codes) {
    for (std::uint32_t i = 0; i < cell->size(); ++i)
        if (codes[i] > TRIG_CODE_MAX)
            return false;
    return true;
}

std::string indexed_name(const char* format, int index) {
    char name[64];
    std::snprintf(name, sizeof name, format, index);
    return name;
}

} // namespace

TriggerModel::TriggerModel() : share_values_(new ShareValues) {
    std::memset(set_values_, 0, sizeof set_values_);
    std::memset(share_values_.get(), 0, sizeof(ShareValues));
    for (int t = 0; t < TRIG_SET_COUNT; ++t)
        create_set(t);
    for (int z = 0; z < TRIG_AREA_COUNT; ++z)
        create_area(z);
    create_shared();
}

TriggerModel::~TriggerModel() = default;

void TriggerModel::create_set(int t) {
    int storage = t == 0 ? CELL_STORE_EEPROM : CELL_STORE_FILE;
    TrigSetCells& c = sets_[t];
    SetValues& v = set_values_[t];
#define TRIG_SET_NEW(id, name, T, mn, mx, def, push)                                          \
    c.id = keep(newDataCellIO<T>(storage, indexed_name(name, t).c_str(), &v.id, def, mn, mx,  \
                                 clamp_to_limits<T>));
    TRIG_SET_SCALARS_A(TRIG_SET_NEW)
    TRIG_SET_SCALARS_B(TRIG_SET_NEW)
#undef TRIG_SET_NEW
    c.trigger_timewidth = keep(newDataCellArray<std::uint64_t>(
        storage, indexed_name("[%d]trigger_timewidth", t).c_str(), sizeof v.trigger_timewidth,
        v.trigger_timewidth, accept_any<std::uint64_t>, default_time_width));
    c.trigger_src = keep(newDataCellArray<unsigned char>(
        storage, indexed_name("[%d]trigger_src", t).c_str(), sizeof v.trigger_src,
        v.trigger_src, nullptr, nullptr));
}

void TriggerModel::create_area(int z) {
    TrigAreaCells& c = areas_[z];
    AreaValues& v = area_values_[z];
#define TRIG_AREA_NEW(id, name, T, mn, mx, def)                                                \
    c.id = keep(newDataCellIO<T>(CELL_STORE_FILE, indexed_name(name, z).c_str(), &v.id, def,  \
                                 mn, mx, clamp_to_limits<T>));
    TRIG_AREA_CELLS(TRIG_AREA_NEW)
#undef TRIG_AREA_NEW
}

void TriggerModel::create_shared() {
    ShareValues& v = *share_values_;
#define TRIG_NEW_S(id, name, T, mn, mx, def, st, push)                                         \
    share_.id = keep(newDataCellIO<T>(st, name, &v.id, def, mn, mx, clamp_to_limits<T>));
#define TRIG_NEW_P(id, name, st, push)                                                         \
    share_.id = keep(newDataCellArray<std::uint64_t>(st, name, sizeof v.id, v.id,              \
                                                     accept_any<std::uint64_t>,                \
                                                     default_time_width));
#define TRIG_NEW_B(id, name, n, st, push)                                                      \
    share_.id = keep(newDataCellArray<unsigned char>(st, name, n, v.id, nullptr, nullptr));
#define TRIG_NEW_C(id, name, st, push)                                                         \
    share_.id = keep(newDataCellArray<unsigned char>(st, name, TRIG_CODE_COUNT, v.id,          \
                                                     check_codes, default_digital_code));
#define TRIG_NEW_L(id, name, st)                                                               \
    share_.id = keep(                                                                          \
        newDataCellArray<unsigned char>(st, name, TRIG_SRC_LIST_SIZE, v.id, nullptr, nullptr));
    TRIG_SHARED_CELLS(TRIG_NEW_S, TRIG_NEW_P, TRIG_NEW_B, TRIG_NEW_C, TRIG_NEW_L)
#undef TRIG_NEW_S
#undef TRIG_NEW_P
#undef TRIG_NEW_B
#undef TRIG_NEW_C
#undef TRIG_NEW_L
    // The mask shares the pattern's cell name; with one file for both, every reload would
    // give the pattern the mask's bytes.
    share_.spi_mosi_data_mask->set_store_name(TRIG_SPI_MASK_FILE);
    share_.spi_bit_order->set_store_name(TRIG_SPI_FRAME_MODE_NAME);
}

// ---------------------------------------------------------------- element operations

std::uint64_t TriggerModel::pair_get(DataCellIO<std::uint64_t>* cell, int k) {
    if (k < 0 || k > 1)
        return 0;
    std::uint64_t pair[2] = {0, 0};
    cell->get_buffer(pair, sizeof pair);
    return pair[k];
}

bool TriggerModel::pair_set(DataCellIO<std::uint64_t>* cell, int k, std::uint64_t counts,
                            bool notify) {
    if (k < 0 || k > 1)
        return false;
    bool clamped = counts > TRIG_TIME_COUNT_MAX;
    if (clamped)
        counts = TRIG_TIME_COUNT_MAX;
    bool ok;
    {
        CELL_LOCK("TriggerModel::pair_set");
        std::uint64_t pair[2] = {0, 0};
        cell->get_buffer(pair, sizeof pair);
        pair[k] = counts;
        ok = cell->set(pair, sizeof pair, false);
    }
    cell->send_update(notify);
    return ok && !clamped;
}

bool TriggerModel::bytes_get(DataCellIO<unsigned char>* cell, unsigned char* buffer,
                             std::uint32_t size) {
    return cell->get_buffer(buffer, size);
}

bool TriggerModel::bytes_set(DataCellIO<unsigned char>* cell, const unsigned char* bytes,
                             std::uint32_t length, bool notify) {
    if (!bytes)
        return false;
    // Work on a copy of the cell's size: the caller's bytes are never read past their length
    // and never changed by a hook.
    std::vector<unsigned char> copy(cell->size(), 0);
    std::uint32_t n = length < cell->size() ? length : cell->size();
    std::memcpy(copy.data(), bytes, n);
    bool ok = cell->set(copy.data(), cell->size(), notify);
    return ok && length <= cell->size();
}

int TriggerModel::row_source(int trig, int row) const {
    if (row < 0 || row >= TRIG_ROW_COUNT)
        return -1;
    unsigned char rows[TRIG_ROW_COUNT];
    if (!sets_[trig_index(trig)].trigger_src->get_buffer(rows, sizeof rows))
        return -1;
    // Only damaged stored data holds a byte above 22; it must never index the list.
    return rows[row] < TRIG_SRC_COUNT ? rows[row] : 0;
}

template <typename F>
bool TriggerModel::edit_list_entry(int trig, int row, bool notify, F edit) {
    DataCellIO<unsigned char>* list = share_.trig_src_list;
    bool ok;
    {
        CELL_LOCK("TriggerModel::edit_list_entry");
        int src = row_source(trig, row);
        if (src < 0)
            return false;
        unsigned char bytes[TRIG_SRC_LIST_SIZE];
        list->get_buffer(bytes, sizeof bytes);
        edit(bytes + TRIG_SRC_ENTRY_SIZE * src);
        ok = list->set(bytes, sizeof bytes, false);
    }
    list->send_update(notify);
    return ok;
}

// ---------------------------------------------------------------- per-trigger cells

#define TRIG_SET_DEF(id, name, T, mn, mx, def, push)                                          \
    T TriggerModel::get_##id(int trig) const { return sets_[trig_index(trig)].id->get(); }    \
    bool TriggerModel::set_##id(int trig, T value, bool notify) {                             \
        return sets_[trig_index(trig)].id->set(value, notify);                                \
    }                                                                                          \
    int TriggerModel::bind_##id(int trig, kel_obj* view) {                                    \
        return sets_[trig_index(trig)].id->bind(view);                                        \
    }                                                                                          \
    int TriggerModel::unbind_##id(int trig, kel_obj* view) {                                  \
        return sets_[trig_index(trig)].id->unbind(view);                                      \
    }
TRIG_SET_SCALARS(TRIG_SET_DEF)
#undef TRIG_SET_DEF

std::uint64_t TriggerModel::get_trig_time_width(int trig, int k) const {
    return pair_get(sets_[trig_index(trig)].trigger_timewidth, k);
}
bool TriggerModel::set_trig_time_width(int trig, int k, std::uint64_t counts, bool notify) {
    return pair_set(sets_[trig_index(trig)].trigger_timewidth, k, counts, notify);
}
int TriggerModel::bind_trig_time_width(int trig, kel_obj* view) {
    return sets_[trig_index(trig)].trigger_timewidth->bind(view);
}
int TriggerModel::unbind_trig_time_width(int trig, kel_obj* view) {
    return sets_[trig_index(trig)].trigger_timewidth->unbind(view);
}

std::uint8_t TriggerModel::get_trigger_src(int trig, int row) const {
    int src = row_source(trig, row);
    return static_cast<std::uint8_t>(src < 0 ? 0 : src);
}

bool TriggerModel::set_trigger_src(int trig, int row, std::uint8_t src, bool notify) {
    if (row < 0 || row >= TRIG_ROW_COUNT || src >= TRIG_SRC_COUNT)
        return false;
    DataCellIO<unsigned char>* cell = sets_[trig_index(trig)].trigger_src;
    bool ok;
    {
        CELL_LOCK("TriggerModel::set_trigger_src");
        unsigned char rows[TRIG_ROW_COUNT];
        cell->get_buffer(rows, sizeof rows);
        rows[row] = src;
        ok = cell->set(rows, sizeof rows, false);
    }
    cell->send_update(notify);
    return ok;
}

int TriggerModel::bind_trigger_src(int trig, kel_obj* view) {
    return sets_[trig_index(trig)].trigger_src->bind(view);
}
int TriggerModel::unbind_trigger_src(int trig, kel_obj* view) {
    return sets_[trig_index(trig)].trigger_src->unbind(view);
}

// ---------------------------------------------------------------- source list

TriggerSrcInfo TriggerModel::get_src_info(int src) const {
    if (src < 0 || src >= TRIG_SRC_COUNT)
        return TriggerSrcInfo{};
    unsigned char bytes[TRIG_SRC_LIST_SIZE];
    if (!share_.trig_src_list->get_buffer(bytes, sizeof bytes))
        return TriggerSrcInfo{};
    return TriggerSrcInfo::read(bytes, src);
}

bool TriggerModel::get_trig_src_list(unsigned char* buffer, std::uint32_t size) const {
    return share_.trig_src_list->get_buffer(buffer, size);
}

std::uint8_t TriggerModel::get_polarity(int trig, int row) const {
    int src = row_source(trig, row);
    return src < 0 ? 0 : get_src_info(src).polarity;
}
std::int32_t TriggerModel::get_position0(int trig, int row) const {
    int src = row_source(trig, row);
    return src < 0 ? 0 : get_src_info(src).position0;
}
std::int32_t TriggerModel::get_position1(int trig, int row) const {
    int src = row_source(trig, row);
    return src < 0 ? 0 : get_src_info(src).position1;
}
float TriggerModel::get_voltage0(int trig, int row) const {
    int src = row_source(trig, row);
    return src < 0 ? 0.0f : get_src_info(src).voltage0;
}
float TriggerModel::get_voltage1(int trig, int row) const {
    int src = row_source(trig, row);
    return src < 0 ? 0.0f : get_src_info(src).voltage1;
}

std::int32_t TriggerModel::get_level_position(int src, int level) const {
    if (level < 0 || level > 1)
        return 0;
    TriggerSrcInfo info = get_src_info(src);
    return level == 0 ? info.position0 : info.position1;
}

bool TriggerModel::set_polarity(int trig, int row, std::uint8_t polarity, bool notify) {
    return edit_list_entry(trig, row, notify,
                           [&](unsigned char* e) { e[TRIG_SRC_OFF_POLARITY] = polarity; });
}

bool TriggerModel::set_level_position(int trig, int row, int level, std::int32_t position,
                                      bool notify) {
    if (level < 0 || level > 1)
        return false;
    int off = level == 0 ? TRIG_SRC_OFF_POSITION0 : TRIG_SRC_OFF_POSITION1;
    return edit_list_entry(trig, row, notify,
                           [&](unsigned char* e) { std::memcpy(e + off, &position, 4); });
}

bool TriggerModel::set_voltage0(int trig, int row, float volts, bool notify) {
    return edit_list_entry(trig, row, notify, [&](unsigned char* e) {
        std::memcpy(e + TRIG_SRC_OFF_VOLTAGE0, &volts, 4);
    });
}

bool TriggerModel::set_voltage1(int trig, int row, float volts, bool notify) {
    return edit_list_entry(trig, row, notify, [&](unsigned char* e) {
        std::memcpy(e + TRIG_SRC_OFF_VOLTAGE1, &volts, 4);
    });
}

#define TRIG_LIST_OBS(what)                                                                    \
    int TriggerModel::bind_##what(int, int, kel_obj* view) {                                   \
        return share_.trig_src_list->bind(view);                                               \
    }                                                                                          \
    int TriggerModel::unbind_##what(int, int, kel_obj* view) {                                 \
        return share_.trig_src_list->unbind(view);                                             \
    }
TRIG_LIST_OBS(polarity)
TRIG_LIST_OBS(position0)
TRIG_LIST_OBS(position1)
TRIG_LIST_OBS(voltage0)
TRIG_LIST_OBS(voltage1)
#undef TRIG_LIST_OBS

// ---------------------------------------------------------------- area cells

#define TRIG_AREA_DEF(id, name, T, mn, mx, def)                                                \
    T TriggerModel::get_##id(int zone) const { return areas_[area_index(zone)].id->get(); }   \
    bool TriggerModel::set_##id(int zone, T value, bool notify) {                             \
        return areas_[area_index(zone)].id->set(value, notify);                               \
    }                                                                                          \
    int TriggerModel::bind_##id(int zone, kel_obj* view) {                                    \
        return areas_[area_index(zone)].id->bind(view);                                       \
    }                                                                                          \
    int TriggerModel::unbind_##id(int zone, kel_obj* view) {                                  \
        return areas_[area_index(zone)].id->unbind(view);                                     \
    }
TRIG_AREA_CELLS(TRIG_AREA_DEF)
#undef TRIG_AREA_DEF

// ---------------------------------------------------------------- shared cells

#define TRIG_DEF_S(id, name, T, mn, mx, def, st, push)                                         \
    T TriggerModel::get_##id() const { return share_.id->get(); }                              \
    bool TriggerModel::set_##id(T value, bool notify) { return share_.id->set(value, notify); }
#define TRIG_DEF_P(id, name, st, push)                                                         \
    std::uint64_t TriggerModel::get_##id(int k) const { return pair_get(share_.id, k); }       \
    bool TriggerModel::set_##id(int k, std::uint64_t counts, bool notify) {                   \
        return pair_set(share_.id, k, counts, notify);                                         \
    }
#define TRIG_DEF_B(id, name, n, st, push)                                                      \
    bool TriggerModel::get_##id(unsigned char* buffer, std::uint32_t size) const {            \
        return bytes_get(share_.id, buffer, size);                                             \
    }                                                                                          \
    bool TriggerModel::set_##id(const unsigned char* bytes, std::uint32_t length,             \
                                bool notify) {                                                 \
        return bytes_set(share_.id, bytes, length, notify);                                    \
    }
#define TRIG_DEF_C(id, name, st, push) TRIG_DEF_B(id, name, TRIG_CODE_COUNT, st, push)
#define TRIG_DEF_L(id, name, st)
#define TRIG_DEF_OBS(id, ...)                                                                  \
    int TriggerModel::bind_##id(kel_obj* view) { return share_.id->bind(view); }               \
    int TriggerModel::unbind_##id(kel_obj* view) { return share_.id->unbind(view); }
TRIG_SHARED_CELLS(TRIG_DEF_S, TRIG_DEF_P, TRIG_DEF_B, TRIG_DEF_C, TRIG_DEF_L)
TRIG_SHARED_CELLS(TRIG_DEF_OBS, TRIG_DEF_OBS, TRIG_DEF_OBS, TRIG_DEF_OBS, TRIG_DEF_OBS)
#undef TRIG_DEF_S
#undef TRIG_DEF_P
#undef TRIG_DEF_B
#undef TRIG_DEF_C
#undef TRIG_DEF_L
#undef TRIG_DEF_OBS
