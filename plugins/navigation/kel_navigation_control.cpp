#include "plugins/navigation/kel_navigation_control.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

#include <cstring>

struct NavigationModel {
    enum Cell { navi_mode, navi_speed, play_mode, play_direction, play_status, kCount };
    struct Def {
        const char* name;
        std::uint8_t max;
    };
    static constexpr Def kDefs[kCount] = {
        {"navi_mode", 1}, {"navi_speed", 2}, {"play_mode", 1}, {"play_direction", 1}, {"play_status", 1}};
    std::uint8_t values[kCount] = {};
    DataCellIO<std::uint8_t>* cells[kCount] = {};

    NavigationModel() {
        for (int i = 0; i < kCount; ++i)
            cells[i] = newDataCellIO<std::uint8_t>(CELL_STORE_EEPROM, kDefs[i].name, &values[i], 0, 0, kDefs[i].max,
                                                   clamp_to_limits<std::uint8_t>);
    }
    ~NavigationModel() {
        for (auto* c : cells)
            delete c;
    }
    NavigationModel(const NavigationModel&) = delete;
    NavigationModel& operator=(const NavigationModel&) = delete;
};

using N = NavigationModel;

kel_navigation_control::kel_navigation_control() = default;
kel_navigation_control::~kel_navigation_control() = default;

void kel_navigation_control::init() {
    if (!model_)
        model_ = new NavigationModel();
}

void kel_navigation_control::after_settings_load() { set_play_status(0, false); }

std::uint8_t kel_navigation_control::get(int cell) { return model_ ? model_->cells[cell]->get() : 0; }

void kel_navigation_control::set(int cell, std::uint8_t v, bool notify) {
    if (model_)
        model_->cells[cell]->set(v, notify);
}

void kel_navigation_control::on_key(std::uint16_t key) {
    if ((key == kKeyPosLeft || key == kKeyPosRight || key == kKeyPosPress) && get_play_status() == 1)
        set_play_status(0, true);
}

std::uint8_t kel_navigation_control::get_navi_mode() { return get(N::navi_mode); }
std::uint8_t kel_navigation_control::get_navi_speed() { return get(N::navi_speed); }
std::uint8_t kel_navigation_control::get_play_mode() { return get(N::play_mode); }
std::uint8_t kel_navigation_control::get_play_direction() { return get(N::play_direction); }
std::uint8_t kel_navigation_control::get_play_status() { return get(N::play_status); }
void kel_navigation_control::set_navi_mode(std::uint8_t v, bool n) { set(N::navi_mode, v, n); }
void kel_navigation_control::set_navi_speed(std::uint8_t v, bool n) { set(N::navi_speed, v, n); }
void kel_navigation_control::set_play_mode(std::uint8_t v, bool n) { set(N::play_mode, v, n); }
void kel_navigation_control::set_play_direction(std::uint8_t v, bool n) { set(N::play_direction, v, n); }
void kel_navigation_control::set_play_status(std::uint8_t v, bool n) { set(N::play_status, v, n); }

int kel_navigation_control::bind(const char* cell, kel_obj* o) {
    if (!model_ || !cell)
        return -1;
    for (auto* c : model_->cells)
        if (std::strcmp(c->name(), cell) == 0)
            return c->bind(o);
    return -1;
}

int kel_navigation_control::unbind(const char* cell, kel_obj* o) {
    if (!model_ || !cell)
        return -1;
    for (auto* c : model_->cells)
        if (std::strcmp(c->name(), cell) == 0)
            return c->unbind(o);
    return -1;
}
