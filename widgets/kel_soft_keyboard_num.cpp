#include "widgets/kel_soft_keyboard_num.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/language/PromptManager.h"
#include "widgets/keyboard_text.h"
#include "widgets/kel_input_textarea.h"
#include "widgets/kel_keyboard_num.h"
#include "widgets/kel_matrix_btns_grid.h"
#include "toolkit/lvgl.h"

namespace {

constexpr int kPromptLimit = 49;
// Multiplier keys in their places on the pad (indices of the multiplier table).
constexpr int16_t kMultiplierKeys[] = {3, 5, 2, 6, 1, 7, 0};
constexpr const char* kFunctionCaptions[] = {"Max", "Def", "Min", "Enter"};
constexpr uint8_t kSignKey = 11;
constexpr int kCommitDigits = 10;

} // namespace

kel_soft_keyboard_num::kel_soft_keyboard_num(kel_obj* parent, const keyboard_limits& lim, char* out, uint8_t size,
                                             int16_t u)
    : kel_soft_keyboard_num_base(parent, lim.title, out, size), unit(u) {
    build();
    max_value = lim.max_value;
    min_value = lim.min_value;
    def_value = lim.def_value;
    multiplier_keys->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_soft_keyboard_num::cb_kb_muti_clicked);
    function_keys->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_soft_keyboard_num::cb_function_key);
}

kel_soft_keyboard_num::kel_soft_keyboard_num(kel_obj* parent, const keyboard_text_limits& lim, char* out,
                                             uint8_t size)
    : kel_soft_keyboard_num_base(parent, lim.title, out, size), text_mode(true) {
    build();
    multiplier_keys->set_all_disabled(true);
    digits->set_btn_disabled(kSignKey, true);
    def_text = lim.def_text ? lim.def_text : "";
    max_text = lim.max_text ? lim.max_text : "";
    min_text = lim.min_text ? lim.min_text : "";
    function_keys->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_soft_keyboard_num::cb_text_function_key);
}

void kel_soft_keyboard_num::build() {
    formatter.set_value(0, unit, MULTIPLE_UNITY);
    multiple = MULTIPLE_UNITY;
    set_size(460, 405);
    multiplier_keys = new kel_matrix_btns_grid(background, 7, 4, 10, 10, false);
    for (uint8_t i = 0; i < 7; i++)
        multiplier_keys->add_text(i, GetMultiple(kMultiplierKeys[i]));
    use_key_pictures(multiplier_keys);
    digits->update_layout();
    multiplier_keys->set_pos((int16_t)(digits->get_x2() + 20), digits->get_y());
    multiplier_keys->update_layout();

    function_keys = new kel_matrix_btns_grid(background, 4, 4, 10, 10, false);
    function_keys->add_text((const char**)kFunctionCaptions, 4);
    use_key_pictures(function_keys);
    function_keys->set_all_widths((int16_t)(kNumericKeyWidth * 1.5f));
    function_keys->set_pos((int16_t)(multiplier_keys->get_x2() + 20), digits->get_y());
    function_keys->update_layout();
    widen_entry((int16_t)(function_keys->get_x2() - digits->get_x()));
}

void kel_soft_keyboard_num::get_value_text(char* dst, size_t size) {
    if (!dst || size == 0)
        return;
    std::string t(1100, '\0');
    entry->get_text(&t[0], t.size());
    t.resize(std::strlen(t.c_str()));
    t += GetMultiple(multiple);
    copy_text_bounded(dst, size, t.c_str());
}

void kel_soft_keyboard_num::set_value_text(const char* t) { set_input_text(t); }

int kel_soft_keyboard_num::set_out_text(const char* t) {
    double v = 0;
    if (!parse_typed_value(t, unit, &v))
        return KB_COMMIT_NOT_A_NUMBER;
    int result = KB_COMMIT_OK;
    if (v > max_value) {
        v = max_value;
        result = KB_COMMIT_MAX;
    } else if (v < min_value) {
        v = min_value;
        result = KB_COMMIT_MIN;
    }
    // The owner's buffer may be short: fewer significant digits (rounded) rather than a cut text.
    char buf[30] = {};
    bool fits = false;
    for (int sig = kCommitDigits; sig >= 1 && !fits; sig--) {
        char rounded[40];
        std::snprintf(rounded, sizeof rounded, "%.*e", sig - 1, v);
        formatter.set_value(std::strtod(rounded, nullptr), unit, MULTIPLE_UNITY);
        fits = formatter.LogicValueToStr(buf, sizeof buf, 12, sig, true) && std::strlen(buf) < out_size;
    }
    if (!fits)
        return KB_COMMIT_NO_ROOM;
    if (result != KB_COMMIT_OK)
        show_prompt(kPromptLimit, 2, PROMPT_LEVEL_AUTO, 5);
    write_out(buf);
    return result;
}

// A text that is no number keeps the window open with the entry selected for a correction.
void kel_soft_keyboard_num::commit() {
    char value[256] = {};
    get_value_text(value, sizeof value);
    if (set_out_text(value) < 0) {
        multiple = MULTIPLE_UNITY;
        if (out_text && out_size)
            std::memset(out_text, 0, out_size);
        entry->select_all(true);
        return;
    }
    send_keyboard();
    close();
}

void kel_soft_keyboard_num::cb_function_key(kas_event_t*) {
    const char* t = function_keys->get_selected_text();
    if (!t)
        return;
    char v[30];
    if (!std::strcmp(t, "Def")) {
        formatCurrency(v, def_value);
        set_input_text(v);
    } else if (!std::strcmp(t, "Max")) {
        formatCurrency(v, max_value);
        set_input_text(v);
    } else if (!std::strcmp(t, "Min")) {
        formatCurrency(v, min_value);
        set_input_text(v);
    }
    entry->select_all(true);
    if (!std::strcmp(t, "Enter"))
        commit();
}

void kel_soft_keyboard_num::cb_kb_muti_clicked(kas_event_t*) {
    const char* t = multiplier_keys->get_selected_text();
    if (!t)
        return;
    for (int16_t i = 0; i < MULTIPLE_COUNT; i++) {
        if (!std::strcmp(GetMultiple(i), t)) {
            multiple = i;
            break;
        }
    }
    commit();
}

void kel_soft_keyboard_num::cb_text_function_key(kas_event_t*) {
    const char* t = function_keys->get_selected_text();
    if (!t)
        return;
    if (!std::strcmp(t, "Def"))
        set_input_text(def_text.c_str());
    else if (!std::strcmp(t, "Max"))
        set_input_text(max_text.c_str());
    else if (!std::strcmp(t, "Min"))
        set_input_text(min_text.c_str());
    entry->select_all(true);
    if (std::strcmp(t, "Enter") != 0)
        return;
    char typed[20] = {};
    entry->get_text(typed, sizeof typed);
    text = typed;
    write_out(typed);
    send_keyboard();
    close();
}
