#include "ui/10_3_inch/toolbar/kel_toolbar_control.h"

#include "ui/10_3_inch/toolbar/app_table.h"
#include "ui/10_3_inch/toolbar/kel_toolbar_model.h"

#include <cstring>

void kel_toolbar_control::init() {
    if (!model_)
        model_ = new kel_toolbar_model(); // lives for the process
    app_table_init();
}

std::uint8_t kel_toolbar_control::get_app_id(int slot) {
    if (!model_ || slot < 0 || slot >= kToolbarSlots)
        return kEmptySlot;
    unsigned char ids[kToolbarSlots];
    if (!model_->app_id->get_buffer(ids, sizeof ids))
        return kEmptySlot;
    return ids[slot];
}

bool kel_toolbar_control::set_app_id(int slot, std::uint8_t id, bool notify) {
    if (!model_ || slot < 0 || slot >= kToolbarSlots)
        return false;
    unsigned char ids[kToolbarSlots];
    if (!model_->app_id->get_buffer(ids, sizeof ids))
        return false;
    ids[slot] = id;
    return model_->app_id->set(ids, sizeof ids, notify);
}

void kel_toolbar_control::clear_app_ids() {
    for (int i = 0; i < kToolbarSlots; ++i)
        set_app_id(i, kEmptySlot, false);
}

int kel_toolbar_control::bind_toolbar(kel_obj* o) { return model_ ? model_->bind_toolbar(o) : -1; }
int kel_toolbar_control::unbind_toolbar(kel_obj* o) { return model_ ? model_->unbind_toolbar(o) : -1; }

void kel_toolbar_notify() {
    if (kel_toolbar_model* m = kel_toolbar_control::instance().model())
        m->set_default_app_io(0, true);
}
