#pragma once
// The cursor settings: a plain record of cells, created once by the cursor control before
// the stored settings are loaded. The cursor positions themselves live in the waveform
// windows (their cursor cells); the XY cursor codes live here.
#include "data/sys_param/DataCellIO.h"

#include <cstdint>
#include <memory>

struct kel_cursor_model {
    kel_cursor_model();
    ~kel_cursor_model();
    kel_cursor_model(const kel_cursor_model&) = delete;
    kel_cursor_model& operator=(const kel_cursor_model&) = delete;

    // Every cell back to its default, without notification (a fresh start for tests; the
    // cells themselves live for the process).
    void restore_defaults();

    // The values the cells hold (the cells point here).
    struct Values {
        std::uint8_t current_line = 0;  // 0 AX, 1 BX, 2 AY, 3 BY
        std::uint8_t result_change = 0;  // tick counter of the result panels
        std::uint8_t on_off = 0;
        std::uint8_t update_pos = 0;  // change signal, always 0
        std::uint8_t type = 0;        // 0 time, 1 amplitude, 2 screen
        std::uint8_t xy_type = 0;
        std::uint8_t together = 0;    // 0 independent, else track
        std::uint8_t horiz_fix = 0;   // X mode: 0 delay, 1 position
        std::uint32_t channel_sel = 0;  // bit i: channel id i listed in the YT readout
        std::uint16_t xy_x_ref1 = 1048, xy_x_ref2 = 3048, xy_y_ref1 = 1048, xy_y_ref2 = 3048;
    } v;

    std::unique_ptr<DataCellIO<std::uint8_t>> current_line, current_result_change, current_on_off,
        current_update_pos, cursor_type, cursor_xy_type, cursor_together, cursor_horiz_fix;
    std::unique_ptr<DataCellIO<std::uint32_t>> cursor_channel_sel;
    std::unique_ptr<DataCellIO<std::uint16_t>> xy_x_ref1, xy_x_ref2, xy_y_ref1, xy_y_ref2;
};
