#pragma once
// The status bar's settings: network time sync switch, time zone, the 1 s clock tick and its
// hold flag, and the mouse pointer position. Two volatile cells share the name "time_update";
// a lookup by name finds only the tick.
#include "data/sys_param/DataCellIO.h"

#include <cstdint>

struct status_bar_model {
    status_bar_model();
    ~status_bar_model();
    status_bar_model(const status_bar_model&) = delete;
    status_bar_model& operator=(const status_bar_model&) = delete;

    std::uint8_t auto_update_switch_v = 0;
    std::int16_t time_zone_v = 8;
    std::uint8_t clock_tick_v = 0;
    std::uint8_t clock_hold_v = 0;
    std::uint16_t mouse_x_v = 640;
    std::uint16_t mouse_y_v = 400;

    DataCellIO<std::uint8_t>* auto_update_switch = nullptr;
    DataCellIO<std::int16_t>* time_zone = nullptr;
    DataCellIO<std::uint8_t>* clock_tick = nullptr;
    DataCellIO<std::uint8_t>* clock_hold = nullptr;
    DataCellIO<std::uint16_t>* mouse_x = nullptr;
    DataCellIO<std::uint16_t>* mouse_y = nullptr;
};
