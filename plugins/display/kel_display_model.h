#pragma once
// The nine display settings as file-stored cells, in their table order.
#include "data/sys_param/DataCellIO.h"

#include <cstdint>

struct kel_display_model {
    enum Cell { wave_type, afterglow, grid_type, grid_birght, wave_birght, bg_birght, win_opa, color_temper,
                stop_afterglow, kCount };
    struct Def {
        const char* name;
        std::uint8_t min, max, def;
    };
    static constexpr Def kDefs[kCount] = {
        {"wave_type", 0, 1, 0},     {"afterglow", 0, 255, 0},   {"grid_type", 0, 3, 0},
        {"grid_birght", 0, 100, 50}, {"wave_birght", 1, 100, 50}, {"bg_birght", 1, 100, 50},
        {"win_opa", 0, 100, 50},     {"color_temper", 0, 1, 0},  {"stop_afterglow", 0, 1, 0},
    };

    kel_display_model();
    ~kel_display_model();
    kel_display_model(const kel_display_model&) = delete;
    kel_display_model& operator=(const kel_display_model&) = delete;

    std::uint8_t values[kCount] = {};
    DataCellIO<unsigned char>* cells[kCount] = {};
};
