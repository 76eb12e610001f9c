#include "plugins/display/kel_display_control.h"

#include "core/hardware/HW_TaskManager.h"
#include "core/hardware/HwCallbackRegistry.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "base/console_log.h"
#include "core/hardware/hw_interface.h"
#include "plugins/display/kel_display_model.h"
#include "platform/sys_path.h"
#include "usr_lib/wave_palette.h"
#include "usr_lib/window_services.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
using M = kel_display_model;
constexpr std::uint16_t kRegDisplayMode = 206, kRegPersist = 118;
constexpr std::uint8_t kAfterglowOff = 11;
} // namespace

void kel_display_control::init() {
    if (!model_)
        model_ = new kel_display_model(); // lives for the process
    hw_callbacks().bind(kHwCbDisplayMode, this, &kel_display_control::set_wave_type_to_hw);
    hw_callbacks().bind(kHwCbPersist, this, &kel_display_control::set_persist_time_to_hw);
}

std::uint8_t kel_display_control::get(int cell) {
    return model_ ? model_->cells[cell]->get() : kel_display_model::kDefs[cell].def;
}

void kel_display_control::set(int cell, std::uint8_t v, bool notify) {
    if (model_)
        model_->cells[cell]->set(v, notify);
}

int kel_display_control::bind(int cell, kel_obj* o) { return model_ ? model_->cells[cell]->bind(o) : -1; }

std::uint8_t kel_display_control::get_wave_type() { return get(M::wave_type); }
std::uint8_t kel_display_control::get_afterglow() { return get(M::afterglow); }
std::uint8_t kel_display_control::get_grid_type() { return get(M::grid_type); }
std::uint8_t kel_display_control::get_grid_birght() { return get(M::grid_birght); }
std::uint8_t kel_display_control::get_wave_birght() { return get(M::wave_birght); }
std::uint8_t kel_display_control::get_bg_birght() { return get(M::bg_birght); }
std::uint8_t kel_display_control::get_win_opa() { return get(M::win_opa); }
std::uint8_t kel_display_control::get_color_temper() { return get(M::color_temper); }
std::uint8_t kel_display_control::get_stop_afterglow() { return get(M::stop_afterglow); }

void kel_display_control::set_wave_type(std::uint8_t v, bool notify) {
    set(M::wave_type, v, notify);
    hw_push_command(kHwCmdDisplayMode);
}

void kel_display_control::set_afterglow(std::uint8_t v, bool notify) {
    std::printf("set_afterglow %d\r\n", v);
    set(M::afterglow, v, notify);
    hw_push_command(kHwCmdPersist);
}

#define OSC_DISPLAY_PRINTED_SETTER(name)                                                               \
    void kel_display_control::set_##name(std::uint8_t v, bool notify) {                                \
        std::printf("set_" #name " %d\r\n", v);                                                       \
        set(M::name, v, notify);                                                                      \
    }
OSC_DISPLAY_PRINTED_SETTER(grid_type)
OSC_DISPLAY_PRINTED_SETTER(grid_birght)
OSC_DISPLAY_PRINTED_SETTER(win_opa)
#undef OSC_DISPLAY_PRINTED_SETTER

// The channel palette follows the two settings it is made from at once (the composition
// otherwise rebuilds it only while sweeping).
void kel_display_control::set_wave_birght(std::uint8_t v, bool notify) {
    std::printf("set_wave_birght %d\r\n", v);
    set(M::wave_birght, v, notify);
    build_wave_palette(get_wave_birght(), get_color_temper() != 0, false, false);
}

void kel_display_control::set_color_temper(std::uint8_t v, bool notify) {
    std::printf("set_color_temper %d\r\n", v);
    set(M::color_temper, v, notify);
    build_wave_palette(get_wave_birght(), get_color_temper() != 0, false, false);
}

void kel_display_control::set_stop_afterglow(std::uint8_t v, bool notify) { set(M::stop_afterglow, v, notify); }

void kel_display_control::set_bg_birght(std::uint8_t value, bool notify) {
    std::uint8_t v = value == 0 ? 1 : value > 100 ? 100 : value;
    set(M::bg_birght, v, notify);
    std::printf("set_bg_birght %d\r\n", v);
    const std::string path = osc::sys_path(kBacklightFile);
    const int fd = ::open(path.c_str(), O_RDWR);
    // Descriptor 0 is a valid one (standard input may be closed): only a negative one failed.
    if (fd < 0) {
        std::printf("open %s failed\r\n", kBacklightFile);
        return;
    }
    char text[8];
    const int n = std::snprintf(text, sizeof text, "%d", 2 * v + 55);
    // The digits only: a terminating zero byte is no part of a sysfs value.
    if (::write(fd, text, static_cast<std::size_t>(n)) != n)
        std::printf("write %s failed\r\n", kBacklightFile);
    ::close(fd);
}

int kel_display_control::bind_wave_type(kel_obj* o) { return bind(M::wave_type, o); }
int kel_display_control::bind_afterglow(kel_obj* o) { return bind(M::afterglow, o); }
int kel_display_control::bind_grid_type(kel_obj* o) { return bind(M::grid_type, o); }
int kel_display_control::bind_grid_birght(kel_obj* o) { return bind(M::grid_birght, o); }
int kel_display_control::bind_wave_birght(kel_obj* o) { return bind(M::wave_birght, o); }
int kel_display_control::bind_bg_birght(kel_obj* o) { return bind(M::bg_birght, o); }
int kel_display_control::bind_win_opa(kel_obj* o) { return bind(M::win_opa, o); }
int kel_display_control::bind_color_temper(kel_obj* o) { return bind(M::color_temper, o); }
int kel_display_control::bind_stop_afterglow(kel_obj* o) { return bind(M::stop_afterglow, o); }
int kel_display_control::unbind_stop_afterglow(kel_obj* o) {
    return model_ ? model_->cells[M::stop_afterglow]->unbind(o) : -1;
}

void kel_display_control::sync_hw() { set_bg_birght(get_bg_birght(), false); }

void kel_display_control::set_wave_type_to_hw() {
    const int v = get_wave_type() == 0 ? 1 : 0;
    DEBUG_PRINT("set_display_mode_to_hw %d\r\n", v);
    if (hw_interface* hw = get_hw_interface())
        hw->write_register(kRegDisplayMode, static_cast<std::uint16_t>(v));
}

void kel_display_control::set_persist_time_to_hw() {
    const std::uint8_t a = get_afterglow();
    const int v = a == kAfterglowOff ? 32 : a;
    DEBUG_PRINT("set_persist_time_to_hw %d\r\n", v);
    if (hw_interface* hw = get_hw_interface())
        hw->write_register(kRegPersist, static_cast<std::uint16_t>(v));
}

DisplaySettingsLinks display_settings_links() {
    auto c = [] () -> kel_display_control& { return kel_display_control::instance(); };
    return {
        .grid_type = [c] { return static_cast<int>(c().get_grid_type()); },
        .grid_brightness = [c] { return static_cast<int>(c().get_grid_birght()); },
        .wave_brightness = [c] { return static_cast<int>(c().get_wave_birght()); },
        .colour_temper = [c] { return c().get_color_temper() != 0; },
        .stop_afterglow = [c] { return static_cast<int>(c().get_stop_afterglow()); },
    };
}

void connect_display_settings() {
    wave_display_hooks().display = display_settings_links();
    get_display_window_services() = display_window_program_services();
}

display_window_services display_window_program_services() {
    return {
        .get_win_opa = [] { return kel_display_control::instance().get_win_opa(); },
        .bind_win_opa = [](kel_obj* o) { kel_display_control::instance().bind_win_opa(o); },
    };
}
