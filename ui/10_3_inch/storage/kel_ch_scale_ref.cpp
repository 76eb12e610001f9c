#include "ui/10_3_inch/storage/kel_ch_scale_ref.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/vertical/YControl.h"

namespace {
constexpr int kRefKeypad = 7;
// Unit-table rows of "V", "A", "W" and "U".
constexpr uint16_t kUnitV = 3, kUnitA = 12, kUnitW = 16, kUnitU = 0;
} // namespace

uint16_t ref_unit_index(int channel) {
    YControl* y = get_y_controller();
    YModel* m = y ? y->get_model(channel) : nullptr;
    switch (m ? m->get_unit() : 255) {
    case 0: return kUnitV;
    case 1: return kUnitA;
    case 2: return kUnitW;
    default: return kUnitU;
    }
}

bool ref_holds_data(int channel) {
    AcquireSystem* sys = get_acquire_system();
    AcquireControl* ctl = sys ? sys->acquire_control() : nullptr;
    return ctl && ctl->is_data_valid(channel);
}

kel_ch_scale_ref::kel_ch_scale_ref(kel_obj* parent, const char* title, uint8_t channel, uint8_t layout)
    : kel_ch_scale(parent, title, channel, layout) {
    update_keybord_param();
}

void kel_ch_scale_ref::update_keybord_param() {
    set_input_limits(keyboard_limits{kRefKeypad, nullptr, 1.0, 5000.0, 2e-9});
    set_unit(ref_unit_index(ch_id));
    // The model's scale of an empty reference is only its start value (2 n per division).
    if (!ref_holds_data(ch_id))
        set_text(kRefNoValue);
}
