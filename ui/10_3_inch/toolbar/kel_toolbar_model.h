#pragma once
// The toolbar list as a persisted byte array ("app_id": slot i holds the application shown
// i-th, 50 an empty slot) and the refresh cell "default_app_io" that the toolbar observes.
#include "data/sys_param/DataCellIO.h"

#include <cstdint>

class kel_obj;

struct kel_toolbar_model {
    kel_toolbar_model();
    ~kel_toolbar_model();
    kel_toolbar_model(const kel_toolbar_model&) = delete;
    kel_toolbar_model& operator=(const kel_toolbar_model&) = delete;

    void set_default_app_io(std::uint8_t v, bool notify) { default_app_io->set(v, notify); }
    std::uint8_t get_default_app_io() const { return default_app_io->get(); }
    int bind_toolbar(kel_obj* o) { return default_app_io->bind(o); }
    int unbind_toolbar(kel_obj* o) { return default_app_io->unbind(o); }

    unsigned char app_ids[50] = {};
    DataCellIO<unsigned char>* app_id = nullptr;
    std::uint8_t notifier = 0;
    DataCellIO<unsigned char>* default_app_io = nullptr;
};
