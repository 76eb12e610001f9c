#include "ui/10_3_inch/timing_analyze/kel_analyze_hex_keyboard.h"

#include <cstring>
#include <string>

#include "ui/10_3_inch/timing_analyze/analyze_hex_digits.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_hex_textarea.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_keyboard.h"
#include "widgets/kel_matrix_btns.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/knob_keys.h"
#include "toolkit/lvgl.h"

namespace {
constexpr const char* kDigitKeys[] = {"7", "8", "9", "\n", "4", "5", "6", "\n", "1", "2", "3", "\n", "0"};
constexpr const char* kLetterKeys[] = {"A", "B", "\n", "C", "D", "\n", "E", "F"};
constexpr const char* kControlKeys[] = {"Def", "\n", "Max", "\n", "Min", "\n", "Ok"};

template <size_t N>
constexpr uint8_t entries(const char* const (&)[N]) {
    return (uint8_t)N;
}
} // namespace

kel_analyze_hex_keyboard::kel_analyze_hex_keyboard(kel_obj*, const char* caption, const uint8_t* value,
                                                   uint8_t bw, uint8_t wt)
    : kel_window(gScreen(), kWindowTitleHeight, nullptr, true, true, true), bit_width(bw), word_total(wt) {
    set_title(caption);
    set_size(720, 460);
    text_area = new kel_analyze_hex_textarea(background, value, bit_width, word_total);
    if (text_area->obj)
        lv_obj_align(text_area->obj, LV_ALIGN_TOP_MID, 0, 20);
    cursor.bind_display(text_area, [](kas_event_t* e) { return event_key(e) & 0xFFFF; });
    focus_text_area();
    text_area->send_event(LV_EVENT_CLICKED, nullptr);
    text_area->update_layout();

    const kel_img_set key{std::string(kKeyPictureDir) + "btn_off.png", std::string(kKeyPictureDir) + "btn_hold.png",
                          std::string(kKeyPictureDir) + "btn_hov.png"};
    auto block = [&](const char* const* texts, uint8_t n) {
        auto* m = new kel_matrix_btns(background, (const char**)texts, n, 5, 5, false);
        m->set_all_btn_images(key, key);
        m->update_layout();
        return m;
    };
    auto arrow = [&](const char* name) {
        auto* b = new kel_btn(background, keyboard_img_set(name), keyboard_img_set(name), false);
        b->update_layout();
        return b;
    };
    digit_keys = block(kDigitKeys, entries(kDigitKeys));
    digit_keys->set_pos(20, (int16_t)(text_area->get_y2() + 20));
    digit_keys->update_layout();
    const int16_t top = digit_keys->get_y();
    letter_keys = block(kLetterKeys, entries(kLetterKeys));
    letter_keys->set_pos((int16_t)(digit_keys->get_x2() + 35), top);
    letter_keys->update_layout();
    up_btn = arrow("up");
    up_btn->set_pos((int16_t)(letter_keys->get_x2() + up_btn->get_width() + 35), top);
    left_btn = arrow("left");
    left_btn->set_pos((int16_t)(letter_keys->get_x2() + 35), (int16_t)(top + left_btn->get_height() + 5));
    left_btn->update_layout();
    right_btn = arrow("right");
    right_btn->set_pos((int16_t)(left_btn->get_x2() + left_btn->get_width() + 10), left_btn->get_y());
    right_btn->update_layout();
    down_btn = arrow("down");
    up_btn->update_layout();
    down_btn->set_pos(up_btn->get_x(), (int16_t)(top + 2 * up_btn->get_height() + 10));
    control_keys = block(kControlKeys, entries(kControlKeys));
    control_keys->set_pos((int16_t)(right_btn->get_x2() + 35), top);

    digit_keys->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_analyze_hex_keyboard::cb_char_key);
    letter_keys->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_analyze_hex_keyboard::cb_char_key);
    control_keys->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_analyze_hex_keyboard::cb_control_key);
    cursor.bind_arrows(left_btn, right_btn, up_btn, down_btn);
    background->add_event(LV_EVENT_RELEASED, this, &kel_analyze_hex_keyboard::cb_touch);
    add_event(LV_EVENT_CLICKED, this, &kel_analyze_hex_keyboard::cb_touch);

    text_area->update_layout();
    digit_keys->update_layout();
    set_size((int16_t)(text_area->get_x2() + 20), (int16_t)(digit_keys->get_y2() + 50));
    center();
    set_outside_close(true);
    enable_title_drag();
}

kel_analyze_hex_keyboard::~kel_analyze_hex_keyboard() {
    cursor.release_led();
    kel_obj* s = gScreen();
    if (s && s->obj && lv_obj_is_valid(s->obj)) {
        lv_group_focus_obj(s->obj);
        lv_event_send(s->obj, LV_EVENT_CLICKED, nullptr);
    }
}

void kel_analyze_hex_keyboard::focus_text_area() { cursor.focus(); }

void kel_analyze_hex_keyboard::cb_touch(kas_event_t*) { focus_text_area(); }

void kel_analyze_hex_keyboard::cb_char_key(kas_event_t* e) {
    kel_matrix_btns* m = lv_event_get_target(e) == letter_keys->obj ? letter_keys : digit_keys;
    focus_text_area();
    const char* t = m->get_selected_text();
    if (t && *t)
        text_area->insert_char(t[0]);
    text_area->cursor_right();
}

void kel_analyze_hex_keyboard::cb_control_key(kas_event_t*) {
    focus_text_area();
    const char* t = control_keys->get_selected_text();
    if (!t)
        return;
    uint8_t bytes[kAnalyzeHexBytes] = {};
    if (!std::strcmp(t, "Max")) {
        std::memset(bytes, 0xFF, sizeof bytes);
        text_area->set_data(bytes);
    } else if (!std::strcmp(t, "Min") || !std::strcmp(t, "Def")) {
        text_area->set_data(bytes);
    } else if (!std::strcmp(t, "Ok")) {
        send_event(get_event_keyboard(), nullptr);
    }
}
