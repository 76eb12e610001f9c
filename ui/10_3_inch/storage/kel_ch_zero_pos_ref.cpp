#include "ui/10_3_inch/storage/kel_ch_zero_pos_ref.h"

#include "core/vertical/YControl.h"
#include "ui/10_3_inch/storage/kel_ch_scale_ref.h"

kel_ch_zero_pos_ref::kel_ch_zero_pos_ref(kel_obj* parent, const char* title, uint8_t channel, uint8_t layout)
    : kel_ch_zero_pos(parent, title, channel, layout) {
    update_keybord_param();
}

void kel_ch_zero_pos_ref::update_keybord_param() {
    YControl* y = get_y_controller();
    if (!y)
        return;
    const double s = y->get_scale_value(ch_id);
    limits.type = 7;
    limits.title = nullptr;
    limits.max_value = 8 * s;
    limits.min_value = -8 * s;
    set_input_limits(limits);
    set_unit(ref_unit_index(ch_id));
    if (!ref_holds_data(ch_id))
        set_text(kRefNoValue);
}
