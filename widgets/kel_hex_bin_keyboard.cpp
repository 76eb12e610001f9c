#include "widgets/kel_hex_bin_keyboard.h"

#include <cstring>
#include <string>

#include "base/console_log.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_hex_bin_textarea.h"
#include "widgets/kel_keyboard.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_matrix_btns.h"
#include "widgets/kel_soft_keyboard_base.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {

constexpr const char* kHexKeys[] = {"7", "8", "9", "\n", "4", "5", "6", "\n", "1", "2", "3", "\n", "0", "X"};
constexpr const char* kLetterKeys[] = {"A", "B", "\n", "C", "D", "\n", "E", "F"};
constexpr const char* kFunctionKeys[] = {"Def", "\n", "Max", "\n", "Min", "\n", "Ok"};

template <size_t N>
uint8_t entries(const char* const (&)[N]) {
    return (uint8_t)N;
}

} // namespace

kel_hex_bin_keyboard::kel_hex_bin_keyboard(kel_obj* parent, const char* title, uint8_t* vsrc, uint8_t* msrc,
                                           uint8_t bw, uint8_t wt)
    : kel_window(gScreen(), kWindowTitleHeight, "HEX_KEYBOARD", true, true, true), bit_width(bw), word_total(wt),
      value_src(vsrc), mask_src(msrc) {
    if (title) {
        set_title(title);
        set_title_fixed(true);
    }
    set_size(600, 460);
    place_keyboard_window(this, parent);
    text_area = new kel_hex_bin_textarea(background, value_src, mask_src, bit_width, word_total);
    if (text_area->obj)
        lv_obj_align(text_area->obj, LV_ALIGN_TOP_MID, 0, 20);
    // The LED follows the focus from the start: bound before the first focus.
    cursor.bind_display(text_area, [](kas_event_t* e) { return (uint32_t)lv_event_get_key(e); });
    focus_text_area();
    text_area->send_event(LV_EVENT_CLICKED, nullptr);
    text_area->update_layout();

    const kel_img_set key = keyboard_img_set("btn_off");
    const kel_img_set set{key.normal, std::string(kKeyPictureDir) + "btn_hold.png",
                          std::string(kKeyPictureDir) + "btn_hov.png"};
    auto block = [&](const char* const* texts, uint8_t n) {
        auto* m = new kel_matrix_btns(background, (const char**)texts, n, 5, 5, false);
        m->set_all_btn_images(set, set);
        return m;
    };
    hex_keys = block(kHexKeys, entries(kHexKeys));
    hex_keys->set_pos(20, (int16_t)(text_area->get_y2() + 20));
    hex_keys->update_layout();
    letter_keys = block(kLetterKeys, entries(kLetterKeys));
    letter_keys->set_pos((int16_t)(hex_keys->get_x2() + 35), hex_keys->get_y());
    letter_keys->update_layout();
    auto button = [&](const char* name) {
        const kel_img_set s = keyboard_img_set(name);
        return new kel_btn(background, s, s, false);
    };
    up_btn = button("up");
    up_btn->set_pos((int16_t)(letter_keys->get_x2() + 35), hex_keys->get_y());
    up_btn->update_layout();
    down_btn = button("down");
    down_btn->set_pos((int16_t)(up_btn->get_x2() + 10), up_btn->get_y());
    left_btn = button("left");
    left_btn->update_layout();
    left_btn->set_pos((int16_t)(letter_keys->get_x2() + 35), (int16_t)(hex_keys->get_y() + left_btn->get_height() + 5));
    left_btn->update_layout();
    right_btn = button("right");
    right_btn->set_pos((int16_t)(left_btn->get_x2() + 10), left_btn->get_y());
    right_btn->update_layout();
    function_keys = block(kFunctionKeys, entries(kFunctionKeys));
    function_keys->set_pos((int16_t)(right_btn->get_x2() + 35), hex_keys->get_y());

    hex_keys->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_hex_bin_keyboard::cb_hex_key);
    letter_keys->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_hex_bin_keyboard::cb_hex_key);
    cursor.bind_arrows(left_btn, right_btn, up_btn, down_btn);
    function_keys->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_hex_bin_keyboard::cb_function_key);
    if (title_bar)
        title_bar->add_event(LV_EVENT_RELEASED, this, &kel_hex_bin_keyboard::cb_touch);
    add_event(LV_EVENT_CLICKED, this, &kel_hex_bin_keyboard::cb_touch);

    text_area->update_layout();
    hex_keys->update_layout();
    set_size((int16_t)(text_area->get_x2() + 20), (int16_t)(hex_keys->get_y2() + 50));
    center();
    set_outside_close(true);
    enable_title_drag();
}

kel_hex_bin_keyboard::~kel_hex_bin_keyboard() {
    // The text area goes with the window: its focus and the LED it lit go back to the screen.
    cursor.release_led();
    kel_obj* s = gScreen();
    if (s && s->obj && lv_obj_is_valid(s->obj)) {
        lv_group_focus_obj(s->obj);
        lv_event_send(s->obj, LV_EVENT_CLICKED, nullptr);
    }
}

void kel_hex_bin_keyboard::focus_text_area() { cursor.focus(); }

void kel_hex_bin_keyboard::cb_touch(kas_event_t*) { focus_text_area(); }

void kel_hex_bin_keyboard::on_help() {
    if (get_help_services().open_help)
        get_help_services().open_help("PARA_SET");
}

void kel_hex_bin_keyboard::get_bytes(uint8_t* value_out, uint8_t* mask_out) {
    text_area->save_data_to_src();
    const size_t n = (size_t)(text_area->bits() + 7) / 8;
    if (value_out)
        std::memcpy(value_out, text_area->value, n);
    if (mask_out)
        std::memcpy(mask_out, text_area->mask, n);
}

void kel_hex_bin_keyboard::get_texts(char* hex_out, char* bin_out) {
    if (hex_out)
        std::memcpy(hex_out, text_area->value_hex, kPatternBits);
    if (bin_out)
        std::memcpy(bin_out, text_area->value_bin, kPatternBits);
}

void kel_hex_bin_keyboard::cb_hex_key(kas_event_t* e) {
    auto* m = lv_event_get_target(e) == letter_keys->obj ? letter_keys : hex_keys;
    focus_text_area();
    const char* t = m->get_selected_text();
    if (t && *t)
        text_area->input_char(t[0]);
    text_area->cursor_right();
}

void kel_hex_bin_keyboard::cb_function_key(kas_event_t*) {
    focus_text_area();
    const char* t = function_keys->get_selected_text();
    if (!t)
        return;
    uint8_t zeros[kPatternBytes] = {};
    uint8_t ones[kPatternBytes];
    std::memset(ones, 0xFF, sizeof ones);
    if (!std::strcmp(t, "Max"))
        text_area->set_value_mask(ones, zeros);
    else if (!std::strcmp(t, "Min") || !std::strcmp(t, "Def"))
        text_area->set_value_mask(zeros, zeros);
    else if (!std::strcmp(t, "Ok"))
        send_event(get_event_keyboard(), nullptr);
}
