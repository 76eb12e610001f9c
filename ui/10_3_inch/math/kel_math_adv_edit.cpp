#include "ui/10_3_inch/math/kel_math_adv_edit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "plugins/math/MathControl.h"
#include "data/language/PromptManager.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_input_textarea.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_matrix_btns.h"
#include "toolkit/lvgl.h"

namespace {
const char* kSrcKeys[] = {"C1", "C2", "\n", "C3", "C4", "\n", "M1", "M2", "\n", "M3", "M4"};
const char* kNumKeys[] = {"1", "2", "3", "4", "\n", "5", "6", "7", "8", "\n", "9", "0", "."};
const char* kMiscKeys[] = {"+", "-", "*", "/", "\n", "(", ")", "==", "!=", "\n", "<", ">", "||", "&&", "\n", "^"};
const char* kFuncKeys[] = {"sin(", "cos(",  "tan(",  "sqrt(", "abs(",  "fabs(", "lg(",   "ln(",
                           "floor(", "ceil(", "\n",   "sinh(", "cosh(", "tanh(", "sinc(", "acos(",
                           "asin(", "atan(", "intg(", "diff(", "exp(",  "\n",   "sign("};
constexpr const char* kKeyPics = "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/keyboard_btn/";
constexpr int16_t kKeyWidth = 52;

kel_img_set key_set(const char* name) {
    const std::string base = std::string(kKeyPics) + name;
    return {base + ".png", base + "_hold.png", base + "_hov.png"};
}

// The prompt id of a message key (the prompt table is the one list of them).
int prompt_id(const char* key) {
    for (int i = 0; i < 256; ++i)
        if (std::strcmp(prompt_message_key(i), key) == 0)
            return i;
    return -1;
}

input_factor token_of(const char* text) {
    input_factor f;
    f.text = text ? text : "";
    const char c = f.text.empty() ? 0 : f.text[0];
    if (c >= '0' && c <= '9')
        f.type = input_factor::digit;
    else if (c == '.')
        f.type = input_factor::point;
    else if (c == '(')
        f.type = input_factor::open;
    else if (c == ')')
        f.type = input_factor::close;
    else if (IsOperator(f.text.c_str()))
        f.type = input_factor::op;
    else if (IsChan(f.text.c_str()))
        f.type = input_factor::source;
    else if (IsFun(f.text.c_str()))
        f.type = input_factor::function;
    return f;
}
} // namespace

kel_math_adv_edit::kel_math_adv_edit(kel_obj* parent, uint8_t ch, char* dest)
    : kel_window(parent, kWindowTitleHeight, "MATH_ADV_EDIT", true, true, true), channel(ch), destination(dest) {
    set_size(576, 480);
    center();
    char text[101] = {};
    if (MathControl* mc = get_math_controller()) {
        mc->get_expression(ch, text, 100);
        if (MathControl::split_expression(text, tokens))
            cursor = static_cast<int8_t>(tokens.size());
        else
            tokens.clear();
    }
    set_exclude(4, false);
    set_outside_close(true);
    enable_title_drag();
    build();
}

void kel_math_adv_edit::build() {
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    text_area = new kel_input_textarea(bg, "");
    text_area->set_max_length(100);
    text_area->set_width(static_cast<int16_t>(width - 20));
    if (text_area->obj)
        lv_obj_align(text_area->obj, LV_ALIGN_TOP_MID, 0, 10);
    text_area->clear_flag(LV_OBJ_FLAG_CLICKABLE);
    for (kel_label* l : {text_area->left_label, text_area->right_label})
        if (l && l->obj)
            lv_obj_set_style_bg_color(l->obj, lv_color_hex(0x3399FF), LV_PART_SELECTED);
    text_area->update_layout();
    const int16_t row = static_cast<int16_t>(text_area->get_y2() + 10);
    left = new kel_btn(bg, key_set("left_shift"));
    left->set_pos(10, row);
    left->update_layout();
    right = new kel_btn(bg, key_set("right_shift"));
    right->set_pos(static_cast<int16_t>(left->get_x2() + 10), row);
    right->update_layout();
    del = new kel_btn(bg, key_set("backspace"));
    del->set_pos(static_cast<int16_t>(right->get_x2() + 10), row);
    del->update_layout();
    clear = new kel_btn(bg);
    clear->set_text(row_text(0));
    clear->set_pos(static_cast<int16_t>(del->get_x2() + 10), row);
    left->add_event(LV_EVENT_CLICKED, this, &kel_math_adv_edit::cb_left);
    right->add_event(LV_EVENT_CLICKED, this, &kel_math_adv_edit::cb_right);
    del->add_event(LV_EVENT_CLICKED, this, &kel_math_adv_edit::cb_delete);
    clear->add_event(LV_EVENT_CLICKED, this, &kel_math_adv_edit::cb_clear);

    const int16_t top = static_cast<int16_t>(left->get_y2() + 20);
    auto matrix = [&](const char** keys, uint8_t n, int16_t x) {
        auto* m = new kel_matrix_btns(bg, keys, n, 2, 2, false);
        m->set_all_widths(kKeyWidth);
        m->set_pos(x, top);
        m->update_layout();
        return m;
    };
    kel_matrix_src = matrix(kSrcKeys, 11, 10);
    kel_matrix_num = matrix(kNumKeys, 13, static_cast<int16_t>(kel_matrix_src->get_x2() + 10));
    kel_matrix_misc = matrix(kMiscKeys, 16, static_cast<int16_t>(kel_matrix_num->get_x2() + 10));
    // MATHn uses M1..M(n-1) only.
    for (int i = channel; i <= 7; ++i)
        kel_matrix_src->set_btn_disabled(static_cast<uint8_t>(i), true);
    const int16_t lowest = std::max({kel_matrix_src->get_y2(), kel_matrix_num->get_y2(), kel_matrix_misc->get_y2()});
    kel_matrix_func = new kel_matrix_btns(bg, kFuncKeys, 23, 2, 2, false);
    kel_matrix_func->set_all_widths(kKeyWidth);
    kel_matrix_func->set_pos(10, static_cast<int16_t>(lowest + 20));
    kel_matrix_src->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_adv_edit::cb_matrix_src);
    kel_matrix_num->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_adv_edit::cb_matrix_num);
    kel_matrix_misc->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_adv_edit::cb_matrix_misc);
    kel_matrix_func->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_adv_edit::cb_matrix_func);

    ok = new kel_btn(bg);
    ok->set_text(row_text(1));
    if (ok->obj)
        lv_obj_align(ok->obj, LV_ALIGN_BOTTOM_MID, 0, -10);
    ok->add_event(LV_EVENT_CLICKED, this, &kel_math_adv_edit::cb_ok);
    update_tx_area();
}

int kel_math_adv_edit::text_width() {
    int w = 0;
    for (kel_label* l : {text_area->left_label, text_area->right_label})
        if (l && l->obj)
            w += l->get_text_width();
    return w;
}

void kel_math_adv_edit::update_tx_area() {
    str_disp.clear();
    int at = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        str_disp += tokens[i].text;
        if (static_cast<int>(i) < cursor)
            at += static_cast<int>(tokens[i].text.size());
    }
    text_area->set_text(str_disp.c_str());
    text_area->set_cursor_pos(at);
    DEBUG_PRINT("str_disp.c_str() = %s\r\n", str_disp.c_str());
}

void kel_math_adv_edit::insert_factor(const input_factor& token) {
    if (text_width() > kMaxTextWidth) {
        show_prompt(prompt_id("MSG_WARNING_SIZE_OVERFLOW"), 2, PROMPT_LEVEL_AUTO, 5);
        return;
    }
    tokens.insert(tokens.begin() + cursor, token);
    ++cursor;
    err_start = err_end = -1;
    text_area->select_all(false);
    update_tx_area();
}

void kel_math_adv_edit::cb_matrix_src(kas_event_t*) {
    DEBUG_PRINT("kel_matrix_src->get_selected_btn_text() = %s\r\n", kel_matrix_src->get_selected_text());
    input_factor f;
    f.text = kel_matrix_src->get_selected_text();
    f.type = input_factor::source;
    insert_factor(f);
}

void kel_math_adv_edit::cb_matrix_num(kas_event_t*) {
    DEBUG_PRINT("kel_matrix_num->get_selected_btn_text() = %s\r\n", kel_matrix_num->get_selected_text());
    insert_factor(token_of(kel_matrix_num->get_selected_text()));
}

void kel_math_adv_edit::cb_matrix_misc(kas_event_t*) {
    DEBUG_PRINT("kel_matrix_misc->get_selected_btn_text() = %s\r\n", kel_matrix_misc->get_selected_text());
    insert_factor(token_of(kel_matrix_misc->get_selected_text()));
}

void kel_math_adv_edit::cb_matrix_func(kas_event_t*) {
    DEBUG_PRINT("kel_matrix_func->get_selected_btn_text() = %s\r\n", kel_matrix_func->get_selected_text());
    input_factor f;
    f.text = kel_matrix_func->get_selected_text();
    f.type = input_factor::function;
    insert_factor(f);
}

void kel_math_adv_edit::cb_left(kas_event_t*) {
    if (cursor != 0)
        --cursor;
    err_start = err_end = -1;
    text_area->select_all(false);
    update_tx_area();
}

void kel_math_adv_edit::cb_right(kas_event_t*) {
    if (cursor < static_cast<int>(tokens.size()))
        ++cursor;
    err_start = err_end = -1;
    text_area->select_all(false);
    update_tx_area();
}

void kel_math_adv_edit::cb_delete(kas_event_t*) {
    if (cursor == 0)
        return;
    tokens.erase(tokens.begin() + (cursor - 1));
    --cursor;
    err_start = err_end = -1;
    text_area->select_all(false);
    update_tx_area();
}

void kel_math_adv_edit::cb_clear(kas_event_t*) {
    tokens.clear();
    cursor = 0;
    err_start = err_end = -1;
    text_area->select_all(false);
    update_tx_area();
}

void kel_math_adv_edit::close_for_target(kel_obj* o) {
    if (!o)
        return;
    for (kel_window* w : std::vector<kel_window*>(window_vec())) {
        auto* e = dynamic_cast<kel_math_adv_edit*>(w);
        if (!e || e->target != o)
            continue;
        e->target = nullptr;
        e->destination = nullptr;
        e->close();
    }
}

void kel_math_adv_edit::cb_ok(kas_event_t*) {
    cursor = static_cast<int8_t>(tokens.size());
    update_tx_area();
    if (tokens.empty())
        return;
    std::uint8_t position = 0;
    if (MathControl::check_expression(tokens, &position)) {
        DEBUG_PRINT("\xE8\xAF\xAD\xE6\xB3\x95\xE6\xAD\xA3\xE7\xA1\xAE\r");
        if (destination) {
            std::strncpy(destination, str_disp.c_str(), 99);
            destination[99] = 0;
        }
        if (target && target->obj)
            lv_event_send(target->obj, static_cast<lv_event_code_t>(get_event_keyboard()), nullptr);
        close();
        return;
    }
    DEBUG_PRINT("\xE8\xAF\xAD\xE6\xB3\x95\xE9\x94\x99\xE8\xAF\xAF\r");
    DEBUG_PRINT("err_pos = %d\r\n", position + 1);
    show_prompt(prompt_id("MSG_ERROR_EXP"), 2, PROMPT_LEVEL_AUTO, 5);
    // A bracket-balance failure names no token (255): the cursor stays at the end.
    if (position < tokens.size()) {
        cursor = static_cast<int8_t>(position);
        update_tx_area();
        mark_error(position);
    }
}

void kel_math_adv_edit::mark_error(int position) {
    if (position < 0 || position >= static_cast<int>(tokens.size()))
        return;
    int start = 0;
    for (int i = 0; i < position; ++i)
        start += static_cast<int>(tokens[i].text.size());
    err_start = start;
    err_end = start + static_cast<int>(tokens[position].text.size());
    DEBUG_PRINT("star_pos = %d\r\n", err_start);
    DEBUG_PRINT("end_pos = %d\r\n", err_end);
    // The cursor stands before the token: its characters open the right part of the text.
    if (kel_label* r = text_area->right_label; r && r->obj) {
        lv_label_set_text_sel_start(r->obj, 0);
        lv_label_set_text_sel_end(r->obj, static_cast<uint32_t>(err_end - err_start));
    }
}
