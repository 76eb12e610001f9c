#pragma once
// The probe settings of the analog channels: probe present, what the probe's key does, and
// whether its LED is on.
#include "data/sys_param/DataCellIO.h"
#include "runtime_utils/Singleton_template.h"

#include <cstdint>

class kel_obj;

class ProbeControl : public Singleton_template<ProbeControl> {
public:
    bool get_probe_state(int ch);
    bool set_probe_state(int ch, std::uint8_t value, bool notify);
    int bind_probe_state(int ch, kel_obj* obj);
    int unbind_probe_state(int ch, kel_obj* obj);

    std::uint8_t get_probe_key_function(int ch);
    bool set_probe_key_function(int ch, std::uint8_t value, bool notify);
    int bind_probe_key_function(int ch, kel_obj* obj);
    int unbind_probe_key_function(int ch, kel_obj* obj);

    std::uint8_t get_probe_led_state(int ch);
    // Stores the cell, then switches the probe's LED over the channel-board link.
    bool set_probe_led_state(int ch, std::uint8_t value, bool notify);
    int bind_probe_led_state(int ch, kel_obj* obj);
    int unbind_probe_led_state(int ch, kel_obj* obj);

private:
    friend class Singleton_template<ProbeControl>;
    ProbeControl();
    static int index(int ch) { return (ch >= 0 && ch < 4) ? ch : 0; }

    std::uint8_t state_[4] = {};
    std::uint8_t key_function_[4] = {};
    std::uint8_t led_state_[4] = {};
    DataCellIO<std::uint8_t>* state_cells_[4] = {};
    DataCellIO<std::uint8_t>* key_cells_[4] = {};
    DataCellIO<std::uint8_t>* led_cells_[4] = {};
};
