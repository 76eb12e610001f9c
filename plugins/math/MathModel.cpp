#include "plugins/math/MathModel.h"

#include "data/sys_param/DataCellIO.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>

namespace {

enum class Kind { u8, filter, f64, text };

struct CellRow {
    MathCell id;
    const char* format;  // %s: the model name
    Kind kind;
    int slot;            // index into the byte or frequency storage
    int storage;
    double def, min, max;
};

// Creation order: the order of this table fixes the EEPROM addresses.
constexpr CellRow kCellTable[] = {
    {MathCell::type, "[%s]type", Kind::u8, 0, CELL_STORE_EEPROM, 0, 0, 2},
    {MathCell::src1, "[%s]src1", Kind::u8, 1, CELL_STORE_EEPROM, 0, 0, 3},
    {MathCell::src2, "[%s]src2", Kind::u8, 2, CELL_STORE_EEPROM, 0, 0, 3},
    {MathCell::base_opt, "[%s]base_opt", Kind::u8, 3, CELL_STORE_EEPROM, 0, 0, 3},
    {MathCell::filter_type, "[%s]filter_type", Kind::filter, 0, CELL_STORE_EEPROM, 0, 0, 3},
    {MathCell::filter_coeff_low, "[%s]filter_coeff_low", Kind::u8, 4, CELL_STORE_EEPROM, 1, 1, 99},
    {MathCell::filter_coeff_high, "[%s]filter_coeff_high", Kind::u8, 5, CELL_STORE_EEPROM, 1, 1, 99},
    {MathCell::filter_freq_low, "[%s]filter_freq_low", Kind::f64, 0, CELL_STORE_EEPROM, 0, 0, DBL_MAX},
    {MathCell::filter_freq_high, "[%s]filter_freq_high", Kind::f64, 1, CELL_STORE_EEPROM, 0, 0, DBL_MAX},
    {MathCell::expression, "[%s]expression", Kind::text, 0, CELL_STORE_FILE, 0, 0, 0},
    {MathCell::expression_unit, "[%s]expression_unit", Kind::text, 1, CELL_STORE_FILE, 0, 0, 0},
    {MathCell::advance_range, "[%s]advance_range", Kind::u8, 6, CELL_STORE_EEPROM, 0, 0, 1},
};
static_assert(sizeof kCellTable / sizeof kCellTable[0] == static_cast<int>(MathCell::count), "one row per cell");

constexpr bool rows_in_id_order() {
    for (int i = 0; i < static_cast<int>(MathCell::count); ++i)
        if (static_cast<int>(kCellTable[i].id) != i)
            return false;
    return true;
}
static_assert(rows_in_id_order(), "rows follow the cell ids");

using TextCell = DataCellIO<char>;

int copy_text(TextCell* c, char* dest, std::uint32_t length, std::uint32_t size) {
    if (!c || !dest || length == 0)
        return 0;
    const std::uint32_t n = std::min(length, size);
    char tmp[MathModel::kExpressionSize];
    if (!c->get_buffer(tmp, size))
        return 0;
    std::memcpy(dest, tmp, n);
    return static_cast<int>(n);
}

} // namespace

MathModel::MathModel(const char* name) : name_(name ? name : "") {
    for (const CellRow& r : kCellTable) {
        char cell_name[64];
        std::snprintf(cell_name, sizeof cell_name, r.format, name_.c_str());
        DataCellBase* c = nullptr;
        switch (r.kind) {
        case Kind::u8:
            u8_[r.slot] = static_cast<std::uint8_t>(r.def);
            c = newDataCellIO<unsigned char>(r.storage, cell_name, &u8_[r.slot], static_cast<unsigned char>(r.def),
                                             static_cast<unsigned char>(r.min), static_cast<unsigned char>(r.max),
                                             clamp_to_limits<unsigned char>);
            break;
        case Kind::filter:
            c = newDataCellIO<Math_FILTER_TYPE>(r.storage, cell_name, &filter_type_, Math_FILTER_TYPE(0),
                                                Math_FILTER_TYPE(0), Math_FILTER_TYPE(3),
                                                clamp_to_limits<Math_FILTER_TYPE>);
            break;
        case Kind::f64:
            c = newDataCellIO<double>(r.storage, cell_name, &freq_[r.slot], r.def, r.min, r.max,
                                      clamp_to_limits<double>);
            break;
        case Kind::text:
            if (r.slot == 0)
                c = newDataCellArray<char>(r.storage, cell_name, kExpressionSize, expression_, nullptr, nullptr);
            else
                c = newDataCellArray<char>(r.storage, cell_name, kUnitSize, unit_, accept_any<char>,
                                           default_expression_unit);
            c->load_default(false);
            break;
        }
        cells_[static_cast<int>(r.id)] = c;
    }
}

MathModel::~MathModel() {
    for (DataCellBase*& c : cells_) {
        delete c;
        c = nullptr;
    }
}

bool MathModel::set_u8(MathCell c, std::uint8_t v, bool notify) {
    return static_cast<DataCellIO<unsigned char>*>(cell(c))->set(v, notify);
}
std::uint8_t MathModel::get_u8(MathCell c) const { return static_cast<DataCellIO<unsigned char>*>(cell(c))->get(); }

bool MathModel::set_filter_type(Math_FILTER_TYPE v, bool notify) {
    return static_cast<DataCellIO<Math_FILTER_TYPE>*>(cell(MathCell::filter_type))->set(v, notify);
}
Math_FILTER_TYPE MathModel::get_filter_type() const {
    return static_cast<DataCellIO<Math_FILTER_TYPE>*>(cell(MathCell::filter_type))->get();
}

bool MathModel::set_filter_freq(int which, double hz, bool notify) {
    const MathCell c = which ? MathCell::filter_freq_high : MathCell::filter_freq_low;
    return static_cast<DataCellIO<double>*>(cell(c))->set(hz, notify);
}
double MathModel::get_filter_freq(int which) const {
    const MathCell c = which ? MathCell::filter_freq_high : MathCell::filter_freq_low;
    return static_cast<DataCellIO<double>*>(cell(c))->get();
}

bool MathModel::set_expression(const char* text, std::uint32_t length, bool notify) {
    if (!text)
        return false;
    return static_cast<TextCell*>(cell(MathCell::expression))
        ->set(const_cast<char*>(text), std::min(length, kExpressionSize), notify);
}
int MathModel::get_expression(char* dest, std::uint32_t length) const {
    return copy_text(static_cast<TextCell*>(cell(MathCell::expression)), dest, length, kExpressionSize);
}

// A remote caller's unit text may be shorter than the cell: only its own bytes are read.
bool MathModel::set_expression_unit(const char* text, std::uint32_t length, bool notify) {
    if (!text)
        return false;
    return static_cast<TextCell*>(cell(MathCell::expression_unit))
        ->set(const_cast<char*>(text), std::min(length, kUnitSize), notify);
}
int MathModel::get_expression_unit(char* dest, std::uint32_t length) const {
    return copy_text(static_cast<TextCell*>(cell(MathCell::expression_unit)), dest, length, kUnitSize);
}

void MathModel::bind(MathCell c, kel_obj* observer) { cell(c)->bind(observer); }
void MathModel::unbind(MathCell c, kel_obj* observer) { cell(c)->unbind(observer); }
