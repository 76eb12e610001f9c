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
    SCPI_UNIT_WATT = 37,
    SCPI_UNIT_DECIBEL = 45,
    SCPI_UNIT_RATIO = 46,
    SCPI_UNIT_VOLT_RMS = 55,
};

// Row whose name equals the suffix ignoring case, or NULL.
const scpi_unit_row_t* scpi_unit_find(const scpi_unit_row_t* units, const char* suffix, size_t len);
// First row of the unit with multiplier 1, or NULL.
const scpi_unit_row_t* scpi_unit_base_row(const scpi_unit_row_t* units, int unit);
