#pragma once
// Unit suffixes of numeric parameters and the special number words.
#include "plugins/scpi/parser/scpi_types.h"

// Rows searched in order; closed by a row with a NULL name.
extern const scpi_unit_row_t scpi_units[];
// Special number words; closed by a row with a NULL name.
extern const scpi_choice_t scpi_special_numbers[];

enum {
    SCPI_NUM_MIN = 1,
    SCPI_NUM_MAX = 2,
    SCPI_NUM_DEF = 3,
    SCPI_NUM_UP = 4,
    SCPI_NUM_DOWN = 5,
    SCPI_NUM_NAN = 6,
    SCPI_NUM_INF = 7,
    SCPI_NUM_NINF = 8,
    SCPI_NUM_AUTO = 9,
};

enum {
    SCPI_UNIT_NONE = 0,
    SCPI_UNIT_VOLT = 1,
    SCPI_UNIT_AMPER = 2,
    SCPI_UNIT_OHM = 3,
    SCPI_UNIT_HERTZ = 4,
    SCPI_UNIT_CELSIUS = 5,
    SCPI_UNIT_SECOND = 6,
    SCPI_UNIT_DEGREE = 11,
    SCPI_UNIT_WATT = 37,
    SCPI_UNIT_DECIBEL = 45,
    SCPI_UNIT_RATIO = 46,
    SCPI_UNIT_TIMES = 51, // "X": a factor, as a probe's 10X
    SCPI_UNIT_VOLT_RMS = 55,
};

// What the numbers of a table row measure (scpi_cmd_entry_t::quantity): one of the unit codes
// above (a number with a unit of another code is refused with -131 before the handler runs, one
// of its own code reaches the handler in the base unit), or one of these.
enum : uint64_t {
    SCPI_QTY_UNNAMED = 0,  // not said: any unit is taken (only the parser's own test tables)
    SCPI_QTY_NONE = 1000,  // a plain number (a factor, a code, divisions): any unit is refused
    SCPI_QTY_COUNT = 1001, // a whole number of things or an index: any unit is refused
    // A number in percent: "PCT" (and the other ratio units) taken and turned into percent, so
    // 50 and 50 PCT are the same; any other unit is refused.
    SCPI_QTY_PERCENT = 1002,
    SCPI_QTY_TEXT = 1003, // takes no number (texts, blocks, words): units are not looked at
    // The handler reads the unit itself, which decides what the number means.
    SCPI_QTY_OWN = 1004,
    // A level per division or a level in volts or in decibels, as the channel shows it: volt and
    // decibel units are taken, any other refused.
    SCPI_QTY_VOLT_OR_DECIBEL = 1005,
    // What the number measures follows another setting (the unit of a math result, the type of
    // the measurement thresholds): units are taken as they are, not checked.
    SCPI_QTY_FOLLOWS = 1006,
};

// A row whose parameters measure different quantities (a zone corner in seconds and volts)
// names one for each of its first four parameters, 16 bits each; a parameter after the last
// one named measures what that one does.
constexpr uint64_t scpi_quantities(uint64_t q0, uint64_t q1, uint64_t q2 = 0, uint64_t q3 = 0) {
    return q0 | q1 << 16 | q2 << 32 | q3 << 48;
}
// The table row e, its numbers measuring the quantity.
constexpr scpi_cmd_entry_t scpi_measuring(uint64_t quantity, scpi_cmd_entry_t e) {
    e.quantity = quantity;
    return e;
}

// The quantity of parameter i (counted from 0 after the header integers) of a row.
uint64_t scpi_quantity_of(uint64_t quantities, int64_t i);

// Whether a row of that quantity takes the number v read from its parameters; the number of a
// percent row is turned into percent. False: the unit is of another quantity.
bool scpi_quantity_take(uint64_t quantity, scpi_value_t* v);

// Row whose name equals the suffix ignoring case, or NULL.
const scpi_unit_row_t* scpi_unit_find(const scpi_unit_row_t* units, const char* suffix, size_t len);
// First row of the unit with multiplier 1, or NULL.
const scpi_unit_row_t* scpi_unit_base_row(const scpi_unit_row_t* units, int unit);
