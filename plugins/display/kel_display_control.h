#pragma once
// The display settings: waveform drawing style, persistence and its handling while stopped,
// grid pattern and brightness, waveform brightness, backlight, window transparency and the
// colour-graded palette. Two of them reach the FPGA through the hardware commands, the
// backlight through its file; the waveform composition, the acquisition loop and the windows
// read the others.
#include "runtime_utils/Singleton_template.h"
#include "core/hardware/kel_interface_hw_sync.h"

#include <cstdint>

class kel_obj;
struct kel_display_model;

inline constexpr const char* kBacklightFile = "/sys/devices/platform/backlight/backlight/backlight/brightness";

class kel_display_control : public Singleton_template<kel_display_control>, public kel_interface_hw_sync {
public:
    // Creates the cells (before the settings load) and binds the two register writers to their
    // hardware command slots (before the hardware manager is built).
    void init();
    bool has_model() const { return model_ != nullptr; }

    std::uint8_t get_wave_type();
    std::uint8_t get_afterglow();
    std::uint8_t get_grid_type();
    std::uint8_t get_grid_birght();
    std::uint8_t get_wave_birght();
    std::uint8_t get_bg_birght();
    std::uint8_t get_win_opa();
    std::uint8_t get_color_temper();
    std::uint8_t get_stop_afterglow();

    void set_wave_type(std::uint8_t v, bool notify);
    void set_afterglow(std::uint8_t v, bool notify);
    void set_grid_type(std::uint8_t v, bool notify);
    void set_grid_birght(std::uint8_t v, bool notify);
    void set_wave_birght(std::uint8_t v, bool notify);
    void set_win_opa(std::uint8_t v, bool notify);
    void set_color_temper(std::uint8_t v, bool notify);
    void set_stop_afterglow(std::uint8_t v, bool notify);
    // 1..100 %, written to the backlight file as 2 x v + 55.
    void set_bg_birght(std::uint8_t v, bool notify);

    int bind_wave_type(kel_obj* o);
    int bind_afterglow(kel_obj* o);
    int bind_grid_type(kel_obj* o);
    int bind_grid_birght(kel_obj* o);
    int bind_wave_birght(kel_obj* o);
    int bind_bg_birght(kel_obj* o);
    int bind_win_opa(kel_obj* o);
    int bind_color_temper(kel_obj* o);
    int bind_stop_afterglow(kel_obj* o);
    int unbind_stop_afterglow(kel_obj* o);

    // The backlight again (after bulk restores).
    void sync_hw();
    void sync_to_hw() override { sync_hw(); }

    // The hardware command callbacks: register 206 (1 vectors, 0 dots) and register 118 (the
    // persistence index, 32 for off).
    void set_wave_type_to_hw();
    void set_persist_time_to_hw();

private:
    friend class Singleton_template<kel_display_control>;
    kel_display_control() = default;
    std::uint8_t get(int cell);
    void set(int cell, std::uint8_t v, bool notify);
    int bind(int cell, kel_obj* o);

    kel_display_model* model_ = nullptr; // lives for the process
};

// What the composition and the acquisition loop read of the display settings, filled whole.
struct DisplaySettingsLinks;
DisplaySettingsLinks display_settings_links();
// Feeds the composition, the acquisition loop and the windows from the display settings
// (start-up, after init): display_settings_links() and the windows' opacity.
void connect_display_settings();
// The windows' transparency and its cell.
struct display_window_services;
display_window_services display_window_program_services();
