#include "data/language/GestureAimModel.h"

#include "data/language/PromptManager.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

namespace {
constexpr int PROMPT_WARNING_DISABLE = 42;
}

GestureAimModel::GestureAimModel() : value_(GESTURE_AIM_OFF) {
    cell_ = newDataCellIO<eGestureAim>(CELL_STORE_EEPROM, "gesture_aim", &value_, GESTURE_AIM_OFF,
                                       GESTURE_AIM_OFF, GESTURE_AIM_ON,
                                       clamp_to_limits<eGestureAim>);
}

GestureAimModel*& GestureAimModel::instance() {
    static GestureAimModel* holder = nullptr;
    return holder;
}

void GestureAimModel::create() { create_into(instance()); }

void GestureAimModel::create_into(GestureAimModel*& holder) { holder = new GestureAimModel(); }

eGestureAim GestureAimModel::get_gesture_aim(GestureAimModel* holder) {
    return holder ? holder->cell_->get() : GESTURE_AIM_OFF;
}

int GestureAimModel::set_gesture_aim(GestureAimModel* holder, eGestureAim value) {
    if (!holder)
        return 0;
    if (value == GESTURE_AIM_ON &&
        ((holder->queries_.is_scan_or_roll && holder->queries_.is_scan_or_roll()) ||
         (holder->queries_.acq_mode && holder->queries_.acq_mode() == ACQ_MODE_AVERAGE))) {
        holder->store(GESTURE_AIM_OFF);
        show_prompt(PROMPT_WARNING_DISABLE, 2, PROMPT_LEVEL_AUTO, 5);
        return 0;
    }
    return holder->store(value);
}

int GestureAimModel::bind_gesture_aim(GestureAimModel* holder, kel_obj* obj) {
    return holder ? holder->cell_->bind(obj) : -1;
}

int GestureAimModel::unbind_gesture_aim(GestureAimModel* holder, kel_obj* obj) {
    return holder ? holder->cell_->unbind(obj) : -1;
}

bool GestureAimModel::store(eGestureAim value) { return cell_->set(value, true); }
