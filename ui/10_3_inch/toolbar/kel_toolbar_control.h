#pragma once
// The toolbar's choice of applications: one persisted list of 50 slots, read validated (a
// list holding a byte above 50 reads as the default list) and written slot by slot.
#include "runtime_utils/Singleton_template.h"

#include <cstdint>

class kel_obj;
struct kel_toolbar_model;

class kel_toolbar_control : public Singleton_template<kel_toolbar_control> {
public:
    // Creates the two cells (before the settings load) and the application picture sets.
    void init();
    bool has_model() const { return model_ != nullptr; }
    kel_toolbar_model* model() { return model_; }

    // The id in slot 0..49 of the validated list (50 for an empty slot or without a model).
    std::uint8_t get_app_id(int slot);
    // Writes one slot; the check hook's verdict (false for a byte above 50 or a bad slot).
    bool set_app_id(int slot, std::uint8_t id, bool notify);
    // Every slot empty, without notification.
    void clear_app_ids();
    int bind_toolbar(kel_obj* o);
    int unbind_toolbar(kel_obj* o);

private:
    friend class Singleton_template<kel_toolbar_control>;
    kel_toolbar_control() = default;
    kel_toolbar_model* model_ = nullptr;
};

// Makes every observer of the toolbar list redraw (the list changed).
void kel_toolbar_notify();
