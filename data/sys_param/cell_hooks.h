#pragma once
// Check and default hooks that the models give their cells.
#include "data/sys_param/DataCellIO.h"
#include "data/sys_param/cell_value_traits.h"

// Clamps *v into the cell's limits (maximum first); true when no clamp was needed. A
// cell without limits answers false and keeps the value. NaN passes.
template <typename T>
bool clamp_to_limits(DataCellBase* cell, T* v) {
    auto* c = static_cast<DataCellIO<T>*>(cell);
    if (!c || !v || !c->max_value() || !c->min_value())
        return false;
    bool ok = true;
    if (cell_traits::greater(*v, *c->max_value())) {
        *v = *c->max_value();
        ok = false;
    }
    if (cell_traits::less(*v, *c->min_value())) {
        *v = *c->min_value();
        ok = false;
    }
    return ok;
}

template <typename T>
bool accept_any(DataCellBase*, T*) {
    return true;
}

// Twenty bytes of pattern code 2 (don't care).
bool default_digital_code(DataCellBase* cell, unsigned char* buf);
// The generator's default arbitrary-wave file.
bool default_arb_path(DataCellBase* cell, char* buf);
// Unit text "U" of a math expression.
bool default_expression_unit(DataCellBase* cell, char* buf);

constexpr const char* DEFAULT_ARB_PATH =
    "/run/media/mmcblk0p7/oscillograph/arbdir/Automotive/ISO16750-2_SP.bsv";
constexpr unsigned DIGITAL_CODE_LEN = 20;
