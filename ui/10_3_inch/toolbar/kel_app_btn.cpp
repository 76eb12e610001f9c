#include "ui/10_3_inch/toolbar/kel_app_btn.h"

#include "data/language/GestureAimModel.h"
#include "ui/10_3_inch/toolbar/app_table.h"
#include "ui/10_3_inch/toolbar/kel_shortcut_tool.h"
#include "data/language/dialog_content.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"

void run_app_action(int app_id) {
    if (const std::function<void()>* f = main_screen_app_action(get_main_screen_parts(), app_id); f && *f)
        (*f)();
}

void click_toolbar_app(int app_id) {
    if (kel_obj* b = toolbar_app_button(app_id))
        b->send_event(LV_EVENT_CLICKED, nullptr);
    else
        run_app_action(app_id);
}

bool area_draw_on() { return GestureAimModel::get_gesture_aim(GestureAimModel::instance()) != GESTURE_AIM_OFF; }

kel_app_btn::kel_app_btn(kel_obj* parent, int id, const kel_img_set& normal) : kel_btn(parent, normal), app_id(id) {}

namespace {
constexpr lv_coord_t kCaptionInset = 4;
} // namespace

void kel_app_btn::add_caption() {
    set_text(get_dialog_content(app_text_id(app_id)).c_str());
    set_label_font_size(12);
    align_label(LV_ALIGN_CENTER, 0, 30);
    if (!label || get_text_width() <= 59)
        return;
    // Too wide for one line of the 60-pixel caption: two lines, when the words make two that
    // fit ("Power analysis"), raised by half a line so that both stay on the button; a text
    // that does not break so scrolls through.
    label->set_width(60);
    lv_label_set_long_mode(label->obj, LV_LABEL_LONG_WRAP);
    lv_obj_set_style_text_align(label->obj, LV_TEXT_ALIGN_CENTER, 0);
    lv_point_t size;
    const lv_font_t* font = lv_obj_get_style_text_font(label->obj, LV_PART_MAIN);
    lv_txt_get_size(&size, lv_label_get_text(label->obj), font, 0, 0, 60, LV_TEXT_FLAG_NONE);
    if (font && size.y <= 2 * font->line_height && size.x <= 60) {
        align_label(LV_ALIGN_CENTER, 0, static_cast<int16_t>(30 - font->line_height / 2));
        return;
    }
    lv_label_set_long_mode(label->obj, LV_LABEL_LONG_SCROLL_CIRCULAR);
    // The label is as wide as the button: its text scrolls inside the button's frame, not
    // over it and into the gap beside it.
    lv_obj_set_style_pad_hor(label->obj, kCaptionInset, 0);
    align_label(LV_ALIGN_CENTER, 0, 30);
}

void kel_app_btn::follow_area_draw(const kel_img_set& on) {
    make_checkable(on);
    set_checked(area_draw_on());
    GestureAimModel::bind_gesture_aim(GestureAimModel::instance(), this);
    add_event(get_event_update(), this, &kel_app_btn::cb_area_update);
}

void kel_app_btn::cb_area_update(kas_event_t*) { set_checked(area_draw_on()); }
