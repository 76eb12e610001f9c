#include "widgets/kel_soft_keyboard_full.h"

#include <cstring>
#include <string>

#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_input_textarea.h"
#include "widgets/kel_keyboard_full.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"

kel_soft_keyboard_full::kel_soft_keyboard_full(kel_obj* parent, const char* title, char* out, uint8_t size)
    : kel_soft_keyboard_base(parent, title, out, size) {
    set_size(860, 390);
    entry->stretch(750, kEntryHeight);
    entry->update_layout();

    clear_btn = new kel_btn(background);
    clear_btn->set_text("Clear");
    clear_btn->set_pos((int16_t)(entry->get_x2() + 10), entry->get_y());
    clear_btn->add_event(LV_EVENT_CLICKED, this, &kel_soft_keyboard_full::on_clear);

    keyboard = new kel_keyboard_full(background, 10);
    keyboard->set_pos(entry->get_x(), (int16_t)(entry->get_y2() + 15));
    keyboard->set_target(entry);
    keyboard->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_soft_keyboard_full::on_full_enter);

    const std::string dir = std::string(kKeyPictureDir) + "full/";
    const kel_img_set bar{dir + "btn_off.png", dir + "btn_hold.png", dir + "btn_hov.png"};
    space_btn = new kel_btn(background, bar, bar, false);
    space_btn->set_img_width(400);
    if (space_btn->obj && keyboard->obj)
        lv_obj_align_to(space_btn->obj, keyboard->obj, LV_ALIGN_OUT_BOTTOM_MID, 0, 10);
    space_btn->add_event(LV_EVENT_CLICKED, this, &kel_soft_keyboard_full::on_space);
    center();
}

void kel_soft_keyboard_full::on_clear(kas_event_t*) { entry->set_text(""); }

void kel_soft_keyboard_full::on_space(kas_event_t*) {
    entry->add_text(" ");
    entry->select_all(false);
}

void kel_soft_keyboard_full::on_full_enter(kas_event_t*) {
    const char* t = keyboard->get_selected_text();
    if (!t || std::strcmp(t, "Enter") != 0)
        return;
    std::string text(1100, '\0');
    entry->get_text(&text[0], text.size());
    write_out(text.c_str());
    send_keyboard();
}
