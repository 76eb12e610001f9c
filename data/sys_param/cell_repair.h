#pragma once
// Repair of a cell whose stored bytes were damaged.
#include "data/sys_param/DataCellBase.h"

// After a load from the store: when the cell's value holds what none of its setters leaves (a
// number outside its limits or not a number, a text without its end; the cell's default
// always stands), the value becomes the default and true is returned. The store is not
// written here.
bool restore_damaged_cell_value(DataCellBase* cell);
