#include "widgets/kel_soft_keyboard_num_base.h"

#include <cstring>

#include "widgets/kel_input_textarea.h"
#include "widgets/kel_keyboard_num.h"
#include "widgets/kel_matrix_btns_grid.h"
#include "toolkit/lvgl.h"

namespace {
constexpr const char* kEditCaptions[] = {"Backspace", "<left>", "<righ>", "Clear"};
constexpr const char* kEditIcons[] = {"backspace", "left_shift", "right_shift"};
constexpr float kEditFactors[] = {1.5f, 1.5f, 1.5f, 2.2f};
} // namespace

void kel_soft_keyboard_num_base::use_key_pictures(kel_matrix_btns* m) {
    const kel_img_set key = keyboard_img_set("btn_off");
    const kel_img_set set{key.normal, std::string(kKeyPictureDir) + "btn_hold.png",
                          std::string(kKeyPictureDir) + "btn_hov.png"};
    m->set_all_btn_images(set, set);
}

kel_soft_keyboard_num_base::kel_soft_keyboard_num_base(kel_obj* parent, const char* title, char* out, uint8_t size)
    : kel_soft_keyboard_base(parent, title, out, size) {
    set_size(480, 395);
    entry->update_layout();
    edit_keys = new kel_matrix_btns_grid(background, 4, 1, 20, 20, false);
    edit_keys->add_text((const char**)kEditCaptions, 4);
    use_key_pictures(edit_keys);
    edit_keys->set_btn_widths(kNumericKeyWidth, kEditFactors, 4);
    for (uint8_t i = 0; i < 3; i++) {
        const kel_img_set s = keyboard_img_set(kEditIcons[i]);
        edit_keys->set_btn_images(i, s, s);
        edit_keys->set_label_hidden(i, true);
    }
    edit_keys->set_pos(entry->get_x(), (int16_t)(entry->get_y2() + 15));
    edit_keys->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_soft_keyboard_num_base::cb_edit_key);
    edit_keys->update_layout();

    digits = new kel_keyboard_num(background, 10);
    digits->set_pos(edit_keys->get_x(), (int16_t)(edit_keys->get_y2() + 15));
    digits->set_target(entry);
    digits->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_soft_keyboard_num_base::on_digit);
    digits->update_layout();
    widen_entry(digits->get_width());
}

void kel_soft_keyboard_num_base::widen_entry(int16_t w) {
    if (w > 0)
        entry->stretch(w, kEntryHeight);
    entry->update_layout();
}

void kel_soft_keyboard_num_base::cb_edit_key(kas_event_t*) {
    const char* t = edit_keys->get_selected_text();
    if (!t)
        return;
    if (!std::strcmp(t, "Backspace")) {
        if (entry->is_selected())
            entry->set_text("");
        else
            entry->del_char();
    } else if (!std::strcmp(t, "<left>")) {
        entry->cursor_left();
    } else if (!std::strcmp(t, "<righ>")) {
        entry->cursor_right();
    } else if (!std::strcmp(t, "Clear")) {
        entry->set_text("");
    }
    entry->select_all(false);
}

void kel_soft_keyboard_num_base::on_digit(kas_event_t*) {
    if (!entry->is_selected())
        return;
    const char* t = digits->get_selected_text();
    if (!t)
        return;
    if (!std::strcmp(t, "+/-")) {
        char text[64];
        entry->get_text(text, sizeof text);
        set_input_text(text[0] == '-' ? "+" : "-");
    } else {
        set_input_text(t);
    }
    entry->select_all(false);
}
