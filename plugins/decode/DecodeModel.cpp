#include "plugins/decode/DecodeModel.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "data/sys_param/cell_lock.h"
#include "core/utils/system_info_control.h"

#include <cstdio>
#include <cstring>

namespace {

std::string indexed_name(const char* format, int index) {
    char name[64];
    std::snprintf(name, sizeof name, format, index);
    return name;
}

bool write_default_text(DataCellBase* cell, char* buf, const char* text) {
    if (!buf || !cell || cell->size() == 0)
        return false;
    std::size_t n = std::strlen(text);
    if (n > cell->size() - 1)
        n = cell->size() - 1;
    std::memset(buf, 0, cell->size());
    std::memcpy(buf, text, n);
    return true;
}

bool default_file_name(DataCellBase* cell, char* buf) {
    const char* name = get_default_file_name();
    return write_default_text(cell, buf, name ? name : "");
}

bool default_save_location(DataCellBase* cell, char* buf) {
    return write_default_text(cell, buf, "Local");
}

// Copies at most the cell's size of the caller's bytes; the rest of the cell becomes zero.
template <typename T>
bool bytes_set(DataCellIO<T>* cell, const T* bytes, std::uint32_t length, bool notify) {
    if (!cell || !bytes)
        return false;
    std::vector<T> copy(cell->size() / sizeof(T), T{});
    std::uint32_t n = length < cell->size() ? length : cell->size();
    std::memcpy(copy.data(), bytes, n);
    bool ok = cell->set(copy.data(), cell->size(), notify);
    return ok && length <= cell->size();
}

std::string text_get(DataCellIO<char>* cell) {
    char buf[DECODE_TEXT_BYTES] = {};
    cell->get_buffer(buf, sizeof buf);
    buf[sizeof buf - 1] = '\0';
    return buf;
}

bool text_set(DataCellIO<char>* cell, const char* text, std::uint32_t length, bool notify) {
    if (!text)
        return false;
    char buf[DECODE_TEXT_BYTES] = {};
    std::uint32_t n = static_cast<std::uint32_t>(strnlen(text, length));
    bool fits = n < sizeof buf;
    if (!fits)
        n = sizeof buf - 1;
    std::memcpy(buf, text, n);
    return cell->set(buf, sizeof buf, notify) && fits;
}

} // namespace

DecodeModel::DecodeModel()
    : bus_values_(new BusValues[DECODE_BUS_COUNT]), global_values_(new GlobalValues),
      entry_values_(new EntryValues[DECODE_ENTRY_COUNT]) {
    std::memset(bus_values_.get(), 0, sizeof(BusValues) * DECODE_BUS_COUNT);
    std::memset(global_values_.get(), 0, sizeof(GlobalValues));
    std::memset(entry_values_.get(), 0, sizeof(EntryValues) * DECODE_ENTRY_COUNT);
    create_globals();
    for (int e = 0; e < DECODE_ENTRY_COUNT; ++e)
        create_entry(e);
    for (int b = 0; b < DECODE_BUS_COUNT; ++b)
        create_bus(b);
    for (int ch = 0; ch < DECODE_CHANNEL_COUNT; ++ch)
        create_level(ch);
    // Created after every other cell: the ones before keep their places.
    for (int ch = 0; ch < DECODE_CHANNEL_COUNT; ++ch)
        level_probe_[ch] = keep(newDataCellIO<double>(DCD_FILE, indexed_name("[%d]decode_level_probe", ch).c_str(),
                                                      &level_probe_values_[ch], 0.0, 0.0, 1e9,
                                                      clamp_to_limits<double>));
}

DecodeModel::~DecodeModel() = default;

void DecodeModel::create_globals() {
    GlobalValues& v = *global_values_;
#define DCD_NEW_G(id, name, T, mn, mx, def, st)                                                  \
    global_.id = keep(newDataCellIO<T>(st, name, &v.id, def, mn, mx, clamp_to_limits<T>));
    DECODE_GLOBAL_SCALARS(DCD_NEW_G)
#undef DCD_NEW_G
    global_.event_list_file_path = keep(newDataCellArray<char>(
        DCD_FILE, "event_list_file_path", DECODE_TEXT_BYTES, v.event_list_file_path,
        accept_any<char>, default_file_name));
    global_.event_list_save_location = keep(newDataCellArray<char>(
        DCD_FILE, DECODE_SAVE_LOCATION_CELL, DECODE_TEXT_BYTES, v.event_list_save_location,
        accept_any<char>, default_save_location));
    default_file_name(global_.event_list_file_path, v.event_list_file_path);
    default_save_location(global_.event_list_save_location, v.event_list_save_location);
}

void DecodeModel::create_entry(int e) {
    EntryCells& c = entry_[e];
    EntryValues& v = entry_values_[e];
    c.decode_src = keep(newDataCellArray<std::uint8_t>(
        DCD_FILE, indexed_name("[%d]decode_src", e).c_str(), DECODE_SRC_BYTES, v.decode_src,
        nullptr, nullptr));
#define DCD_NEW_E(id, name, T, mn, mx, def, st)                                                  \
    c.id = keep(newDataCellIO<T>(st, indexed_name(name, e).c_str(), &v.id, def, mn, mx,          \
                                 clamp_to_limits<T>));
    DECODE_ENTRY_SCALARS(DCD_NEW_E)
#undef DCD_NEW_E
}

void DecodeModel::create_bus(int b) {
    BusCells& c = bus_[b];
    BusValues& v = bus_values_[b];
#define DCD_NEW_S(ctl, model, name, T, mn, mx, def, st, push)                                    \
    c.model = keep(newDataCellIO<T>(st, indexed_name(name, b).c_str(), &v.model, def, mn, mx,    \
                                    clamp_to_limits<T>));
#define DCD_NEW_B(ctl, model, name, n, push)                                                     \
    c.model = keep(newDataCellArray<std::uint8_t>(DCD_FILE, indexed_name(name, b).c_str(), n,    \
                                                  v.model, nullptr, nullptr));
    DECODE_BUS_CELLS(DCD_NEW_S, DCD_NEW_B)
#undef DCD_NEW_S
#undef DCD_NEW_B
}

void DecodeModel::create_level(int ch) {
    level_[ch] = keep(newDataCellArray<std::uint8_t>(
        DCD_FILE, indexed_name("[%d]decode_level", ch).c_str(), DECODE_LEVEL_BYTES,
        level_values_[ch], nullptr, nullptr));
}

// ---------------------------------------------------------------- per-bus cells

#define DCD_DEF_S(ctl, model, name, T, mn, mx, def, st, push)                                    \
    T DecodeModel::get_##model(int bus) const {                                                  \
        return bus_ok(bus) ? bus_[bus].model->get() : T{};                                       \
    }                                                                                            \
    bool DecodeModel::set_##model(int bus, T value, bool notify) {                               \
        return bus_ok(bus) && bus_[bus].model->set(value, notify);                               \
    }
#define DCD_DEF_B(ctl, model, name, n, push)                                                     \
    std::array<std::uint8_t, n> DecodeModel::get_##model(int bus) const {                        \
        std::array<std::uint8_t, n> out{};                                                       \
        if (bus_ok(bus))                                                                         \
            bus_[bus].model->get_buffer(out.data(), n);                                          \
        return out;                                                                              \
    }                                                                                            \
    bool DecodeModel::set_##model(int bus, const std::uint8_t* bytes, std::uint32_t length,     \
                                  bool notify) {                                                 \
        return bus_ok(bus) && bytes_set(bus_[bus].model, bytes, length, notify);                 \
    }
#define DCD_DEF_OBS(ctl, model, ...)                                                             \
    int DecodeModel::bind_##model(int bus, kel_obj* obj) {                                       \
        return bus_ok(bus) ? bus_[bus].model->bind(obj) : -1;                                    \
    }                                                                                            \
    int DecodeModel::unbind_##model(int bus, kel_obj* obj) {                                     \
        return bus_ok(bus) ? bus_[bus].model->unbind(obj) : -1;                                  \
    }
DECODE_BUS_CELLS(DCD_DEF_S, DCD_DEF_B)
DECODE_BUS_CELLS(DCD_DEF_OBS, DCD_DEF_OBS)
#undef DCD_DEF_S
#undef DCD_DEF_B
#undef DCD_DEF_OBS

// ---------------------------------------------------------------- global cells

#define DCD_DEF_G(id, name, T, mn, mx, def, st)                                                  \
    T DecodeModel::get_##id() const { return global_.id->get(); }                                \
    bool DecodeModel::set_##id(T value, bool notify) { return global_.id->set(value, notify); }  \
    int DecodeModel::bind_##id(kel_obj* obj) { return global_.id->bind(obj); }                   \
    int DecodeModel::unbind_##id(kel_obj* obj) { return global_.id->unbind(obj); }
DECODE_GLOBAL_SCALARS(DCD_DEF_G)
#undef DCD_DEF_G

std::string DecodeModel::get_event_list_file_path() const {
    return text_get(global_.event_list_file_path);
}
bool DecodeModel::set_event_list_file_path(const char* text, std::uint32_t length, bool notify) {
    return text_set(global_.event_list_file_path, text, length, notify);
}
int DecodeModel::bind_event_list_file_path(kel_obj* obj) {
    return global_.event_list_file_path->bind(obj);
}
int DecodeModel::unbind_event_list_file_path(kel_obj* obj) {
    return global_.event_list_file_path->unbind(obj);
}
std::string DecodeModel::get_event_list_save_location() const {
    return text_get(global_.event_list_save_location);
}
bool DecodeModel::set_event_list_save_location(const char* text, std::uint32_t length,
                                               bool notify) {
    return text_set(global_.event_list_save_location, text, length, notify);
}
int DecodeModel::bind_event_list_save_location(kel_obj* obj) {
    return global_.event_list_save_location->bind(obj);
}
int DecodeModel::unbind_event_list_save_location(kel_obj* obj) {
    return global_.event_list_save_location->unbind(obj);
}

// ---------------------------------------------------------------- entry cells

#define DCD_DEF_E(id, name, T, mn, mx, def, st)                                                  \
    T DecodeModel::get_##id(int entry) const {                                                   \
        return entry_ok(entry) ? entry_[entry].id->get() : T{};                                  \
    }                                                                                            \
    bool DecodeModel::set_##id(int entry, T value, bool notify) {                                \
        return entry_ok(entry) && entry_[entry].id->set(value, notify);                          \
    }                                                                                            \
    int DecodeModel::bind_##id(int entry, kel_obj* obj) {                                        \
        return entry_ok(entry) ? entry_[entry].id->bind(obj) : -1;                               \
    }                                                                                            \
    int DecodeModel::unbind_##id(int entry, kel_obj* obj) {                                      \
        return entry_ok(entry) ? entry_[entry].id->unbind(obj) : -1;                             \
    }
DECODE_ENTRY_SCALARS(DCD_DEF_E)
#undef DCD_DEF_E

std::array<std::uint8_t, DECODE_SRC_BYTES> DecodeModel::get_decode_src_bytes(int entry) const {
    std::array<std::uint8_t, DECODE_SRC_BYTES> out{};
    if (entry_ok(entry))
        entry_[entry].decode_src->get_buffer(out.data(), DECODE_SRC_BYTES);
    return out;
}

std::uint8_t DecodeModel::get_decode_src(int entry, int line) const {
    if (!entry_ok(entry) || !line_ok(line))
        return 0;
    return get_decode_src_bytes(entry)[static_cast<std::size_t>(line * DECODE_LINE_RECORD)];
}

bool DecodeModel::set_decode_src(int entry, int line, std::uint8_t source, bool notify) {
    if (!entry_ok(entry) || !line_ok(line))
        return false;
    DataCellIO<std::uint8_t>* cell = entry_[entry].decode_src;
    bool ok;
    {
        CELL_LOCK("DecodeModel::set_decode_src");
        std::uint8_t bytes[DECODE_SRC_BYTES];
        cell->get_buffer(bytes, sizeof bytes);
        bytes[line * DECODE_LINE_RECORD] = source;
        ok = cell->set(bytes, sizeof bytes, false);
    }
    cell->send_update(notify);
    return ok;
}

int DecodeModel::bind_decode_src(int entry, kel_obj* obj) {
    return entry_ok(entry) ? entry_[entry].decode_src->bind(obj) : -1;
}
int DecodeModel::unbind_decode_src(int entry, kel_obj* obj) {
    return entry_ok(entry) ? entry_[entry].decode_src->unbind(obj) : -1;
}

// ---------------------------------------------------------------- thresholds

std::int16_t DecodeModel::get_decode_level_code(int ch, int which) const {
    if (which < 0 || which > 1)
        return 0;
    std::uint8_t bytes[DECODE_LEVEL_BYTES] = {};
    level_[channel_ok(ch) ? ch : 0]->get_buffer(bytes, sizeof bytes);
    std::int16_t p;
    std::memcpy(&p, bytes + which * DECODE_LEVEL_RECORD + DECODE_LEVEL_OFF_POSITION, sizeof p);
    return p;
}

double DecodeModel::get_decode_level_volts(int ch, int which) const {
    if (which < 0 || which > 1)
        return 0;
    std::uint8_t bytes[DECODE_LEVEL_BYTES] = {};
    level_[channel_ok(ch) ? ch : 0]->get_buffer(bytes, sizeof bytes);
    float v;
    std::memcpy(&v, bytes + which * DECODE_LEVEL_RECORD + DECODE_LEVEL_OFF_VOLTS, sizeof v);
    return v;
}

template <typename F>
bool DecodeModel::edit_level(int ch, int which, bool notify, F edit) {
    if (!channel_ok(ch) || which < 0 || which > 1)
        return false;
    DataCellIO<std::uint8_t>* cell = level_[ch];
    bool ok;
    {
        CELL_LOCK("DecodeModel::edit_level");
        std::uint8_t bytes[DECODE_LEVEL_BYTES];
        cell->get_buffer(bytes, sizeof bytes);
        edit(bytes + which * DECODE_LEVEL_RECORD);
        ok = cell->set(bytes, sizeof bytes, false);
    }
    cell->send_update(notify);
    return ok;
}

bool DecodeModel::set_decode_level_code(int ch, int which, std::int16_t position, bool notify) {
    return edit_level(ch, which, notify, [&](std::uint8_t* r) {
        std::memcpy(r + DECODE_LEVEL_OFF_POSITION, &position, sizeof position);
    });
}

bool DecodeModel::set_decode_level_volts(int ch, int which, float volts, bool notify) {
    return edit_level(ch, which, notify, [&](std::uint8_t* r) {
        std::memcpy(r + DECODE_LEVEL_OFF_VOLTS, &volts, sizeof volts);
    });
}

int DecodeModel::bind_decode_level(int ch, kel_obj* obj) {
    return channel_ok(ch) ? level_[ch]->bind(obj) : -1;
}
int DecodeModel::unbind_decode_level(int ch, kel_obj* obj) {
    return channel_ok(ch) ? level_[ch]->unbind(obj) : -1;
}

double DecodeModel::get_decode_level_probe(int ch) const {
    return channel_ok(ch) ? level_probe_[ch]->get() : 0.0;
}

bool DecodeModel::set_decode_level_probe(int ch, double factor, bool notify) {
    return channel_ok(ch) && level_probe_[ch]->set(factor, notify);
}
