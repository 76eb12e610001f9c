#include "plugins/pass_fail/PassFailModel.h"

#include "data/sys_param/DataCellIO.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

enum class Kind { u8, f32, i32, text };

struct CellRow {
    PfCell id;
    const char* format;  // %s: the prefix
    Kind kind;
    int storage;
    double def, min, max;
    const char* text_default;
};

// Creation order: the order of this table fixes the EEPROM addresses.
constexpr CellRow kCells[] = {
    {PfCell::draw_count, "[%s]draw_count", Kind::u8, CELL_STORE_VOLATILE, 0, 0, 255, nullptr},
    {PfCell::onoff, "[%s]onoff", Kind::u8, CELL_STORE_EEPROM, 0, 0, 1, nullptr},
    {PfCell::operation, "[%s]operation", Kind::u8, CELL_STORE_EEPROM, 0, 0, 1, nullptr},
    {PfCell::src, "[%s]src", Kind::u8, CELL_STORE_EEPROM, 0, 0, 3, nullptr},
    {PfCell::templatesrc, "[%s]templatesrc", Kind::u8, CELL_STORE_EEPROM, 0, 0, 5, nullptr},
    {PfCell::v_dot, "[%s]v_dot", Kind::u8, CELL_STORE_FILE, 1, 1, 100, nullptr},
    {PfCell::h_dot, "[%s]h_dot", Kind::u8, CELL_STORE_FILE, 1, 1, 50, nullptr},
    {PfCell::aux_output, "[%s]aux_output", Kind::u8, CELL_STORE_EEPROM, 0, 0, 1, nullptr},
    {PfCell::pulsewidth, "[%s]pulsewidth", Kind::f32, CELL_STORE_EEPROM, 312.5, 1.0, 480000000.0, nullptr},
    {PfCell::pulsepolarity, "[%s]pulsepolarity", Kind::u8, CELL_STORE_EEPROM, 0, 0, 1, nullptr},
    {PfCell::output_condition, "[%s]output_condition", Kind::u8, CELL_STORE_EEPROM, 0, 0, 1, nullptr},
    {PfCell::stop_type, "[%s]stop_type", Kind::u8, CELL_STORE_EEPROM, 0, 0, 1, nullptr},
    {PfCell::stop_condition, "[%s]stop_condition", Kind::u8, CELL_STORE_EEPROM, 0, 0, 1, nullptr},
    {PfCell::threshold, "[%s]threshold", Kind::i32, CELL_STORE_EEPROM, 1, 1, 60000, nullptr},
    {PfCell::save_path, "passfail_save_path", Kind::text, CELL_STORE_FILE, 0, 0, 0, "Local:/wave"},
    {PfCell::save_name, "passfail_save_name", Kind::text, CELL_STORE_FILE, 0, 0, 0, "temple001"},
    {PfCell::load_name, "passfail_load_name", Kind::text, CELL_STORE_FILE, 0, 0, 0, "temple001"},
    {PfCell::screenshot, "[%s]screenshot", Kind::u8, CELL_STORE_EEPROM, 0, 0, 1, nullptr},
};
static_assert(sizeof kCells / sizeof kCells[0] == static_cast<int>(PfCell::count), "one row per cell");

const char* text_default_of(const char* name) {
    for (const CellRow& r : kCells)
        if (r.kind == Kind::text && !std::strcmp(r.format, name))
            return r.text_default;
    return "";
}

bool text_default(DataCellBase* cell, char* buf) {
    std::memset(buf, 0, cell->size());
    const char* t = text_default_of(cell->name());
    std::memcpy(buf, t, std::min<std::size_t>(std::strlen(t), cell->size() - 1));
    return true;
}

int text_slot(PfCell c) { return static_cast<int>(c) - static_cast<int>(PfCell::save_path); }

} // namespace

PassFailModel::PassFailModel(const char* prefix) {
    for (const CellRow& r : kCells) {
        char name[64];
        std::snprintf(name, sizeof name, r.format, prefix ? prefix : "");
        DataCellBase* c = nullptr;
        const int id = static_cast<int>(r.id);
        switch (r.kind) {
        case Kind::u8:
            u8_[id] = static_cast<std::uint8_t>(r.def);
            c = newDataCellIO<unsigned char>(r.storage, name, &u8_[id], static_cast<unsigned char>(r.def),
                                             static_cast<unsigned char>(r.min), static_cast<unsigned char>(r.max),
                                             clamp_to_limits<unsigned char>);
            break;
        case Kind::f32:
            c = newDataCellIO<float>(r.storage, name, &pulse_width_, static_cast<float>(r.def),
                                     static_cast<float>(r.min), static_cast<float>(r.max), clamp_to_limits<float>);
            break;
        case Kind::i32:
            c = newDataCellIO<int>(r.storage, name, &threshold_, static_cast<int>(r.def), static_cast<int>(r.min),
                                   static_cast<int>(r.max), clamp_to_limits<int>);
            break;
        case Kind::text: {
            char* buf = text_[text_slot(r.id)];
            c = newDataCellArray<char>(r.storage, name, kTextSize, buf, accept_any<char>, text_default);
            text_default(c, buf);
            break;
        }
        }
        cells_[id] = c;
    }
}

PassFailModel::~PassFailModel() {
    for (DataCellBase*& c : cells_) {
        delete c;
        c = nullptr;
    }
}

std::uint8_t PassFailModel::get_u8(PfCell c) const {
    return static_cast<DataCellIO<unsigned char>*>(cell(c))->get();
}
bool PassFailModel::set_u8(PfCell c, int v, bool notify) {
    return static_cast<DataCellIO<unsigned char>*>(cell(c))->set(static_cast<unsigned char>(std::clamp(v, 0, 255)),
                                                                  notify);
}
float PassFailModel::get_pulse_width() const {
    return static_cast<DataCellIO<float>*>(cell(PfCell::pulsewidth))->get();
}
bool PassFailModel::set_pulse_width(float counts, bool notify) {
    return static_cast<DataCellIO<float>*>(cell(PfCell::pulsewidth))->set(counts, notify);
}
std::int32_t PassFailModel::get_threshold() const {
    return static_cast<DataCellIO<int>*>(cell(PfCell::threshold))->get();
}
bool PassFailModel::set_threshold(std::int32_t v, bool notify) {
    return static_cast<DataCellIO<int>*>(cell(PfCell::threshold))->set(v, notify);
}
const char* PassFailModel::get_text(PfCell c) const { return text_[text_slot(c)]; }
bool PassFailModel::set_text(PfCell c, const char* text, bool notify) {
    if (!text)
        return false;
    const std::size_t n = std::min<std::size_t>(std::strlen(text), kTextSize - 1);
    char buf[kTextSize] = {};
    std::memcpy(buf, text, n);
    return static_cast<DataCellIO<char>*>(cell(c))->set(buf, static_cast<std::uint32_t>(kTextSize), notify);
}
void PassFailModel::bind(PfCell c, kel_obj* o) { cell(c)->bind(o); }
