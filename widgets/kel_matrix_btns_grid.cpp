#include "widgets/kel_matrix_btns_grid.h"

kel_matrix_btns_grid::kel_matrix_btns_grid(kel_obj* parent, uint8_t count, uint8_t rows, int16_t gap_x,
                                           int16_t gap_y, bool checkable)
    : kel_matrix_btns(parent, grid_shape{count, rows}, gap_x, gap_y, checkable) {}
