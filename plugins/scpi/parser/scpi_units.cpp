#include "plugins/scpi/parser/scpi_units.h"

#include "plugins/scpi/parser/scpi_value.h"

#include <strings.h>

#include <cstring>

constexpr scpi_unit_row_t scpi_units[] = {
    {"GY", 8, 1},         {"BQ", 9, 1},          {"MOL", 10, 1},       {"NSV", 16, 1e-9},
    {"USV", 16, 1e-6},    {"MSV", 16, 1e-3},     {"SV", 16, 1},        {"KSV", 16, 1e3},
    {"MASV", 16, 1e6},    {"EV", 20, 1},         {"KEV", 20, 1e3},     {"MAEV", 20, 1e6},
    {"GEV", 20, 1e9},     {"TEV", 20, 1e12},     {"U", 35, 1},         {"DEG", 11, 1},
    {"GON", 12, 1},       {"MNT", 11, 1.0 / 60}, {"RAD", 13, 1},       {"SEC", 11, 1.0 / 3600},
    {"REV", 14, 1},       {"RS", 15, 1},         {"PF", 17, 1e-12},    {"NF", 17, 1e-9},
    {"UF", 17, 1e-6},     {"MF", 17, 1e-3},      {"F", 17, 1},         {"UA", 2, 1e-6},
    {"MA", 2, 1e-3},      {"A", 2, 1},           {"KA", 2, 1e3},       {"UV", 1, 1e-6},
    {"MV", 1, 1e-3},      {"V", 1, 1},           {"KV", 1, 1e3},       {"UVRMS", 55, 1e-6},
    {"MVRMS", 55, 1e-3},  {"VRMS", 55, 1},       {"KVRMS", 55, 1e3},   {"OHM", 3, 1},
    {"KOHM", 3, 1e3},     {"MOHM", 3, 1e6},      {"UH", 24, 1e-6},     {"MH", 24, 1e-3},
    {"H", 24, 1},         {"C", 18, 1},          {"USIE", 19, 1e-6},   {"MSIE", 19, 1e-3},
    {"SIE", 19, 1},       {"J", 21, 1},          {"KJ", 21, 1e3},      {"MAJ", 21, 1e6},
    {"N", 22, 1},         {"KN", 22, 1e3},       {"ATM", 39, 1},       {"INHG", 40, 1},
    {"MMHG", 41, 1},      {"TORR", 43, 1},       {"BAR", 44, 1},       {"PAL", 42, 1},
    {"KPAL", 42, 1e3},    {"MAPAL", 42, 1e6},    {"ST", 52, 1},        {"P", 53, 1},
    {"L", 54, 1},         {"MG", 36, 1e-6},      {"G", 36, 1e-3},      {"KG", 36, 1},
    {"TNE", 36, 1e3},     {"HZ", 4, 1},          {"KHZ", 4, 1e3},      {"MHZ", 4, 1e6},
    {"GHZ", 4, 1e9},      {"ASU", 25, 1},        {"PRS", 28, 1},       {"NM", 7, 1e-9},
    {"UM", 7, 1e-6},      {"MM", 7, 1e-3},       {"M", 7, 1},          {"KM", 7, 1e3},
    {"LX", 23, 1},        {"LM", 31, 1},         {"CD", 32, 1},        {"WB", 33, 1},
    {"NT", 34, 1e-9},     {"UT", 34, 1e-6},      {"MT", 34, 1e-3},     {"T", 34, 1},
    {"MW", 37, 1e-3},     {"W", 37, 1},          {"kW", 37, 1e3},      {"DBM", 38, 1},
    {"DBMW", 38, 1},      {"DB", 45, 1},         {"MDB", 45, 1e-3},    {"UDB", 45, 1e-6},
    {"NDB", 45, 1e-9},    {"PDB", 45, 1e-12},    {"PCT", 46, 1e-2},    {"PPM", 46, 1e-6},
    {"CEL", 5, 1},        {"K", 48, 1},          {"PS", 6, 1e-12},     {"NS", 6, 1e-9},
    {"US", 6, 1e-6},      {"MS", 6, 1e-3},       {"S", 6, 1},          {"MIN", 6, 60},
    {"HR", 6, 3600},      {"D", 49, 1},          {"ANN", 50, 1},       {"X", 51, 1},
    {nullptr, 0, 0},
};

constexpr scpi_choice_t scpi_special_numbers[] = {
    {"MINimum", SCPI_NUM_MIN}, {"MAXimum", SCPI_NUM_MAX},   {"DEFault", SCPI_NUM_DEF},
    {"UP", SCPI_NUM_UP},       {"DOWN", SCPI_NUM_DOWN},     {"NAN", SCPI_NUM_NAN},
    {"INFinity", SCPI_NUM_INF}, {"NINF", SCPI_NUM_NINF},    {"AUTO", SCPI_NUM_AUTO},
    {nullptr, 0},
};

const scpi_unit_row_t* scpi_unit_find(const scpi_unit_row_t* units, const char* suffix, size_t len) {
    if (!units || !suffix || len == 0)
        return nullptr;
    for (const scpi_unit_row_t* r = units; r->name; ++r)
        if (strlen(r->name) == len && strncasecmp(r->name, suffix, len) == 0)
            return r;
    return nullptr;
}

const scpi_unit_row_t* scpi_unit_base_row(const scpi_unit_row_t* units, int unit) {
    if (!units || unit == 0)
        return nullptr;
    for (const scpi_unit_row_t* r = units; r->name; ++r)
        if (r->unit == unit && r->multiplier == 1.0)
            return r;
    return nullptr;
}

bool scpi_quantity_take(uint64_t quantity, scpi_value_t* v) {
    if (!v || v->kind != SCPI_VAL_NUMBER || v->unit == SCPI_UNIT_NONE)
        return true;
    switch (quantity) {
    case SCPI_QTY_UNNAMED:
    case SCPI_QTY_TEXT:
    case SCPI_QTY_OWN:
    case SCPI_QTY_FOLLOWS:
        return true;
    case SCPI_QTY_VOLT_OR_DECIBEL:
        return v->unit == SCPI_UNIT_VOLT || v->unit == SCPI_UNIT_DECIBEL;
    case SCPI_QTY_NONE:
    case SCPI_QTY_COUNT:
        return false;
    case SCPI_QTY_PERCENT:
        if (v->unit != SCPI_UNIT_RATIO)
            return false;
        scpi_value_set_double(v, v->number * 100.0, SCPI_UNIT_NONE);
        return true;
    default:
        return static_cast<uint64_t>(v->unit) == quantity;
    }
}

uint64_t scpi_quantity_of(uint64_t quantities, int64_t i) {
    if (quantities < (1u << 16))
        return quantities;
    uint64_t q = 0;
    for (int64_t k = 0; k < 4 && k <= i; ++k) {
        const uint64_t field = (quantities >> (16 * k)) & 0xffff;
        if (field != 0)
            q = field;
    }
    return q;
}
