#include "ui/10_3_inch/channel/math_unit_label.h"

#include "core/vertical/YControl.h"
#include "plugins/math/MathControl.h"
#include "usr_lib/Assistant.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_style.h"
#include "toolkit/lvgl.h"

#include <string>

kel_label* attach_math_unit_label(kel_obj* box, kel_obj* field, int ch) {
    if (MathControl* m = get_math_controller()) {
        m->bind_src1(ch, box);
        m->bind_src2(ch, box);
        m->bind_base_opt(ch, box);
        m->bind_expression_unit(ch, box);
        m->bind_math_type(ch, box);
    }
    auto* label = new kel_label(field, 16, "");
    kel_style(label, 0).set_prop_color(LV_STYLE_BG_COLOR, 0xFF1E1E23);
    kel_style(label, 0).set_prop_num(LV_STYLE_BG_OPA, 255);
    if (label->obj)
        lv_obj_center(label->obj);
    return label;
}

std::string math_expression_suffix(int ch) {
    MathControl* m = get_math_controller();
    YControl* y = get_y_controller();
    char unit[11] = {};
    if (!m || !y || m->get_math_type(ch) != 1 || y->get_unit(ch, false) != UNIT_NONE ||
        m->get_expression_unit(ch, unit, 10) <= 0)
        return {};
    return unit;
}

void show_math_unit(kel_label* label, const char* field_text, int ch) {
    MathControl* m = get_math_controller();
    if (!label || !m)
        return;
    std::string text = field_text ? field_text : "";
    text += math_expression_suffix(ch);
    label->set_text(text.c_str());
    if (label->obj)
        lv_obj_center(label->obj);
}
