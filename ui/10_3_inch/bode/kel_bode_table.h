#pragma once
// The paged point table of the result page: number, frequency, amplitude, gain and phase of
// every measured point, 200 rows a page. Its rows follow "bode_finish_point" while a sweep
// runs; a gain-only analysis ("bode_mode" not 0) drops the phase column. Rows are never stored
// here: the controller formats each visible cell.
#include <cstdint>

#include "widgets/kel_page_table.h"

class kel_bode_table : public kel_page_table {
public:
    static constexpr int kColumnArea = 560;

    explicit kel_bode_table(kel_obj* parent);
    ~kel_bode_table() override;

    // Titles, column count and widths for the current analysis mode.
    void setup_columns();

    // 5, or 4 without the phase column.
    int columns = 5;
    uint16_t widths[5] = {};

private:
    void up_rows(kas_event_t*);
    void up_mode(kas_event_t*) { setup_columns(); }
    kel_obj* mode_watch_ = nullptr;
};
