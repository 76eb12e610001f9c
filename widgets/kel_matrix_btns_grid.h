#pragma once
// A matrix of count buttons without captions in rows of equal length (the last may be
// shorter).
#include "widgets/kel_matrix_btns.h"

class kel_matrix_btns_grid : public kel_matrix_btns {
public:
    kel_matrix_btns_grid(kel_obj* parent, uint8_t count, uint8_t rows, int16_t gap_x, int16_t gap_y,
                         bool checkable);
};
