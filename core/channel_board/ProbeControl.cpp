#include "core/channel_board/ProbeControl.h"

#include "core/channel_board/ChannelBoard.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

#include <cstdio>

ProbeControl::ProbeControl() {
    for (int ch = 0; ch < 4; ++ch) {
        char name[32];
        std::snprintf(name, sizeof name, "[%d]probe_state", ch);
        state_cells_[ch] = newDataCellIO<std::uint8_t>(CELL_STORE_VOLATILE, name, &state_[ch], 0, 0, 1,
                                                       clamp_to_limits<std::uint8_t>);
        std::snprintf(name, sizeof name, "[%d]probe_key_function", ch);
        key_cells_[ch] = newDataCellIO<std::uint8_t>(CELL_STORE_EEPROM, name, &key_function_[ch], 0, 0,
                                                     4, clamp_to_limits<std::uint8_t>);
        std::snprintf(name, sizeof name, "[%d]probe_led_state", ch);
        led_cells_[ch] = newDataCellIO<std::uint8_t>(CELL_STORE_EEPROM, name, &led_state_[ch], 0, 0, 1,
                                                     clamp_to_limits<std::uint8_t>);
    }
}

bool ProbeControl::get_probe_state(int ch) {
    return (ch >= 0 && ch < 4) ? state_cells_[ch]->get() != 0 : false;
}
bool ProbeControl::set_probe_state(int ch, std::uint8_t v, bool notify) {
    return state_cells_[index(ch)]->set(v, notify);
}
int ProbeControl::bind_probe_state(int ch, kel_obj* o) { return state_cells_[index(ch)]->bind(o); }
int ProbeControl::unbind_probe_state(int ch, kel_obj* o) { return state_cells_[index(ch)]->unbind(o); }

std::uint8_t ProbeControl::get_probe_key_function(int ch) { return key_cells_[index(ch)]->get(); }
bool ProbeControl::set_probe_key_function(int ch, std::uint8_t v, bool notify) {
    return key_cells_[index(ch)]->set(v, notify);
}
int ProbeControl::bind_probe_key_function(int ch, kel_obj* o) { return key_cells_[index(ch)]->bind(o); }
int ProbeControl::unbind_probe_key_function(int ch, kel_obj* o) {
    return key_cells_[index(ch)]->unbind(o);
}

std::uint8_t ProbeControl::get_probe_led_state(int ch) {
    return (ch >= 0 && ch < 4) ? led_cells_[ch]->get() : 0;
}
bool ProbeControl::set_probe_led_state(int ch, std::uint8_t v, bool notify) {
    const int c = index(ch);
    const bool r = led_cells_[c]->set(v, notify);
    if (ChannelBoard* cb = get_channel_board())
        cb->set_probe_led(c, led_cells_[c]->get());
    return r;
}
int ProbeControl::bind_probe_led_state(int ch, kel_obj* o) { return led_cells_[index(ch)]->bind(o); }
int ProbeControl::unbind_probe_led_state(int ch, kel_obj* o) { return led_cells_[index(ch)]->unbind(o); }
