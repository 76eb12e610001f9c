#include "ui/10_3_inch/awg/view/kel_awg_param_dc.h"

#include "ui/10_3_inch/awg/view/awg_view_modes.h"
#include "ui/10_3_inch/awg/view/kel_awg_offset.h"
#include "data/lvgl_interface/kel_btn.h"

kel_awg_param_dc::kel_awg_param_dc(kel_obj* parent, uint8_t ch) : kel_awg_param_base(parent, ch) {
    if (!obj)
        return;
    caption = awg_caption_button(this, "TI_Offset_Name", 0, 0);
    offset = new kel_awg_offset(this, ch);
    offset->set_pos(114, 0);
    set_size(get_width(), 50);
}
