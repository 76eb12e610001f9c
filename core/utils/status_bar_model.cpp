#include "core/utils/status_bar_model.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

status_bar_model::status_bar_model() {
    // Creation order fixes the EEPROM addresses of the two stored cells.
    auto_update_switch = newDataCellIO<std::uint8_t>(CELL_STORE_EEPROM, "auto_update_switch", &auto_update_switch_v, 0,
                                                     0, 1, clamp_to_limits<std::uint8_t>);
    time_zone = newDataCellIO<std::int16_t>(CELL_STORE_EEPROM, "time_zone", &time_zone_v, 8, -11, 12,
                                            clamp_to_limits<std::int16_t>);
    clock_tick = newDataCellIO<std::uint8_t>(CELL_STORE_VOLATILE, "time_update", &clock_tick_v, 0, 0, 1,
                                             clamp_to_limits<std::uint8_t>);
    clock_hold = newDataCellIO<std::uint8_t>(CELL_STORE_VOLATILE, "time_update", &clock_hold_v, 0, 0, 1,
                                             clamp_to_limits<std::uint8_t>);
    mouse_x = newDataCellIO<std::uint16_t>(CELL_STORE_VOLATILE, "mouse_x", &mouse_x_v, 640, 0, 1280,
                                           clamp_to_limits<std::uint16_t>);
    mouse_y = newDataCellIO<std::uint16_t>(CELL_STORE_VOLATILE, "mouse_y", &mouse_y_v, 400, 0, 800,
                                           clamp_to_limits<std::uint16_t>);
}

status_bar_model::~status_bar_model() {
    delete auto_update_switch;
    delete time_zone;
    delete clock_tick;
    delete clock_hold;
    delete mouse_x;
    delete mouse_y;
}
