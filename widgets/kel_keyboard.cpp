#include "widgets/kel_keyboard.h"

#include <cstring>
#include <string>

#include "widgets/kel_input_textarea.h"
#include "toolkit/lvgl.h"

namespace {

constexpr const char* kNumeric[] = {"1", "2", "3", "\n", "4", "5", "6", "\n", "7", "8", "9", "\n", "0", ".", "+/-"};
constexpr const char* kNumericLimits[] = {"1", "2",      "3",      "<del>", "\n", "4",   "5",     "6",
                                          "Def", "\n",   "7",      "8",     "9",  "Max", "\n",    ".",
                                          "0",  "+/-",   "Min",    "\n",    "<left>", "<righ>", "Ok", "Clear"};
constexpr const char* kFullLower[] = {
    "`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "Backspace", "\n",
    "Tab", "q", "w", "e", "r", "t", "y", "u", "i", "o", "p", "[", "]", "\\", "\n",
    "Caps", "a", "s", "d", "f", "g", "h", "j", "k", "l", ";", "'", "Enter", "\n",
    "Shift", "z", "x", "c", "v", "b", "n", "m", ",", ".", "/", "<left>", "<righ>"};
constexpr const char* kFullUpper[] = {
    "`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "Backspace", "\n",
    "Tab", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]", "\\", "\n",
    "Caps", "A", "S", "D", "F", "G", "H", "J", "K", "L", ";", "`", "Enter", "\n",
    "Shift", "Z", "X", "C", "V", "B", "N", "M", ",", ".", "/", "<left>", "<righ>"};

template <size_t N>
constexpr uint8_t keys_of(const char* const (&e)[N]) {
    uint8_t n = 0;
    for (size_t i = 0; i < N; i++)
        n += (e[i][0] == '\n' && e[i][1] == '\0') ? 0 : 1;
    return n;
}

constexpr keyboard_map kMaps[KEYMAP_COUNT] = {
    {kNumeric, (uint8_t)(sizeof kNumeric / sizeof *kNumeric), keys_of(kNumeric)},
    {kNumericLimits, (uint8_t)(sizeof kNumericLimits / sizeof *kNumericLimits), keys_of(kNumericLimits)},
    {kFullLower, (uint8_t)(sizeof kFullLower / sizeof *kFullLower), keys_of(kFullLower)},
    {kFullUpper, (uint8_t)(sizeof kFullUpper / sizeof *kFullUpper), keys_of(kFullUpper)},
};
static_assert(keys_of(kNumeric) == 12 && keys_of(kNumericLimits) == 20, "numeric maps");
static_assert(keys_of(kFullLower) == 54 && keys_of(kFullUpper) == 54, "full maps");

struct special_icon {
    const char* caption;
    const char* picture;
};
struct wide_key {
    const char* caption;
    float factor;
};
constexpr wide_key kWide[] = {{"Backspace", 2.0f}, {"Tab", 1.6f},   {"\\", 1.4f},     {"Caps", 1.8f},
                              {"Enter", 2.4f},     {"Shift", 1.4f}, {"<left>", 1.9f}, {"<righ>", 1.9f}};

constexpr special_icon kIcons[] = {{"<left>", "left"}, {"<righ>", "right"}, {"<del>", "delete"}};

} // namespace

float full_key_factor(const char* caption) {
    for (const wide_key& w : kWide)
        if (caption && !std::strcmp(caption, w.caption))
            return w.factor;
    return 1.0f;
}

const keyboard_map& get_keyboard_map(uint8_t kind) { return kMaps[kind < KEYMAP_COUNT ? kind : 0]; }

kel_img_set keyboard_img_set(const char* name) {
    const std::string base = std::string(kKeyPictureDir) + name;
    return {base + ".png", base + "_hold.png", base + "_hov.png"};
}

kel_keyboard::kel_keyboard(kel_obj* parent, uint8_t k, int16_t gap)
    : kel_matrix_btns(parent, (const char**)get_keyboard_map(k).entries, get_keyboard_map(k).entry_count, gap, gap,
                      false),
      kind(k < KEYMAP_COUNT ? k : 0) {}

// Kinds 0 and 1 are numeric pads of 55-pixel keys; the full maps take the full keyboard's
// pictures and widths.
void kel_keyboard::reset_keys() {
    const bool full = kind >= KEYMAP_FULL_LOWER;
    const std::string dir = std::string(kKeyPictureDir) + (full ? "full/" : "");
    const kel_img_set set{dir + "btn_off.png", dir + "btn_hold.png", dir + "btn_hov.png"};
    set_all_btn_images(set, set);
    const keyboard_map& m = get_keyboard_map(kind);
    float factors[64];
    uint8_t k = 0;
    for (uint8_t e = 0; e < m.entry_count && k < 64; e++)
        if (std::strcmp(m.entries[e], "\n") != 0)
            factors[k++] = full ? full_key_factor(m.entries[e]) : 1.0f;
    set_btn_widths(full ? kFullKeyWidth : kNumericKeyWidth, factors, m.key_count);
    update_key_img();
}

void kel_keyboard::update_key_img() {
    const uint8_t n = get_keyboard_map(kind).key_count;
    for (uint8_t i = 0; i < n && i < count; i++) {
        const char* t = get_btn_text(i);
        for (const special_icon& ic : kIcons) {
            if (t && std::strcmp(t, ic.caption) == 0) {
                const kel_img_set s = keyboard_img_set(ic.picture);
                set_btn_images(i, s, s);
                set_label_hidden(i, true);
            }
        }
    }
    update_special_keys();
}

void kel_keyboard::input_key() {
    if (target)
        target->add_text(get_selected_text());
}

void kel_keyboard::set_target(kel_input_textarea* t) {
    target = t;
    if (!keys_bound) {
        keys_bound = true;
        bind_keys();
    }
}

void kel_keyboard::bind_keys() { add_event(LV_EVENT_VALUE_CHANGED, this, &kel_keyboard::cb_key); }

void kel_keyboard::toggle_sign() {
    const int32_t p = target->get_cursor_pos();
    char text[1100];
    target->get_text(text, sizeof text);
    if (text[0] == '-' || text[0] == '+') {
        target->set_cursor_pos(1);
        target->del_char();
        target->add_char(text[0] == '-' ? '+' : '-');
        target->set_cursor_pos(p);
    } else {
        target->set_cursor_pos(0);
        target->add_char('-');
        target->set_cursor_pos(p + 1);
    }
}

bool kel_keyboard::edit_key(const char* t, bool clear_selection) {
    if (!std::strcmp(t, "<left>"))
        target->cursor_left();
    else if (!std::strcmp(t, "<righ>"))
        target->cursor_right();
    else if (!std::strcmp(t, "Clear"))
        target->clear();
    else if (!std::strcmp(t, "<del>"))
        target->del_char();
    else if (!std::strcmp(t, "Tab"))
        target->add_text("  ");
    else
        return false;
    if (clear_selection)
        target->select_all(false);
    return true;
}

void kel_keyboard::cb_key(kas_event_t*) {
    const char* t = get_selected_text();
    if (!target || !t)
        return;
    if (edit_key(t, false))
        return;
    if (!std::strcmp(t, "+/-"))
        toggle_sign();
    else
        input_key();
}
