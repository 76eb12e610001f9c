#pragma once
// The navigation settings: time or event navigation, the time speed, single pass or repeat,
// the direction and whether navigation plays. Kept in the EEPROM; "play_status" is put back to
// 0 once the stored settings are loaded, so navigation never starts by itself after a restart.
#include "data/sys_param/DataCellIO.h"
#include "runtime_utils/Singleton_template.h"
#include "base/panel_keys.h"

#include <cstdint>
#include <memory>

class kel_obj;
struct NavigationModel;

class kel_navigation_control : public Singleton_template<kel_navigation_control> {
public:
    static constexpr std::uint16_t kKeyPosLeft = KAE_KEY_HPOS_LEFT, kKeyPosRight = KAE_KEY_HPOS_RIGHT,
                                   kKeyPosPress = KAE_KEY_HPOS_PRESS;

    void init();
    bool has_model() const { return model_ != nullptr; }
    // After the stored settings are loaded: nothing plays at start-up.
    void after_settings_load();
    // The horizontal position knob (turned or pressed) stops playing; other keys do nothing.
    void on_key(std::uint16_t key);

    std::uint8_t get_navi_mode();
    std::uint8_t get_navi_speed();
    std::uint8_t get_play_mode();
    std::uint8_t get_play_direction();
    std::uint8_t get_play_status();
    void set_navi_mode(std::uint8_t v, bool notify);
    void set_navi_speed(std::uint8_t v, bool notify);
    void set_play_mode(std::uint8_t v, bool notify);
    void set_play_direction(std::uint8_t v, bool notify);
    void set_play_status(std::uint8_t v, bool notify);

    // By cell name ("navi_mode", ...); -1 for an unknown name.
    int bind(const char* cell, kel_obj* o);
    int unbind(const char* cell, kel_obj* o);

private:
    friend class Singleton_template<kel_navigation_control>;
    kel_navigation_control();
    ~kel_navigation_control() override;
    std::uint8_t get(int cell);
    void set(int cell, std::uint8_t v, bool notify);

    NavigationModel* model_ = nullptr;  // lives for the process: cells are never destroyed
};
