#pragma once
// The basic instrument settings: user-interface language, power-on behaviour code, restore
// flag, key and touch beep, vertical expansion reference. Everything but the language switch
// forwards to the cells of utility_basic_model.
#include "runtime_utils/Singleton_template.h"

#include <cstdint>

class kel_obj;
class utility_basic_model;

class utility_basic_control : public Singleton_template<utility_basic_control> {
public:
    // Creates the model and its cells (once). The core start-up calls it after the network
    // model, so that the EEPROM addresses follow that order; an accessor used before it
    // creates the model itself.
    void init();

    std::uint8_t get_language();
    // Stores the index quietly, reloads the language package, then stores it again with
    // notification (whatever notify says) so that every bound object redraws. Always true.
    bool set_language(std::uint8_t index, bool notify = false);
    int bind_language(kel_obj* obj);
    int unbind_language(kel_obj* obj);

    std::uint8_t get_power_on_status();
    bool set_power_on_status(std::uint8_t value, bool notify);
    int bind_power_on_status(kel_obj* obj);
    int unbind_power_on_status(kel_obj* obj);

    std::uint8_t get_restore_status();
    bool set_restore_status(std::uint8_t value, bool notify);
    int bind_restore_status(kel_obj* obj);
    int unbind_restore_status(kel_obj* obj);

    std::uint8_t get_voice_status();
    bool set_voice_status(std::uint8_t value, bool notify);
    int bind_voice_status(kel_obj* obj);
    int unbind_voice_status(kel_obj* obj);

    std::uint8_t get_expand_status();
    bool set_expand_status(std::uint8_t value, bool notify);
    int bind_expand_status(kel_obj* obj);
    int unbind_expand_status(kel_obj* obj);

private:
    friend class Singleton_template<utility_basic_control>;
    utility_basic_control() = default;
    utility_basic_model& model();

    utility_basic_model* model_ = nullptr;  // lives for the process
};
