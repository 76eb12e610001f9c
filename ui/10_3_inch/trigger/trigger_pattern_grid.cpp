#include "ui/10_3_inch/trigger/trigger_pattern_grid.h"

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_one_check_btns.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kRowLength = 8, kBtnSize = 40, kBtnGap = 4, kLabelRoom = 18;
const char* const kSymbols[] = {"H", "L", "X", "R", "F"};
const char* const kNames[] = {"C1", "C2", "C3", "C4", "D0", "D1", "D2",  "D3",  "D4",  "D5",
                              "D6", "D7", "D8", "D9", "D10", "D11", "D12", "D13", "D14", "D15"};
} // namespace

const char* pattern_symbol_text(unsigned char v) { return v < 5 ? kSymbols[v] : nullptr; }

int pattern_symbol_of(const char* text) {
    if (!text)
        return -1;
    for (int i = 0; i < 5; i++)
        if (text[0] == kSymbols[i][0])
            return i;
    return -1;
}

void trigger_pattern_grid::build(kel_obj* parent, int16_t x, int16_t y) {
    buttons = new kel_one_check_btns(parent, kPatternButtons, kRowLength, true);
    buttons->set_btn_width(kBtnSize);
    buttons->set_btn_height(kBtnSize);
    buttons->set_btn_gap(kBtnGap);
    buttons->set_btn_gap_y(kLabelRoom);
    buttons->set_pos(x, (int16_t)(y + kLabelRoom));
    for (int b = 0; b < kPatternButtons; b++)
        buttons->add_text(b, "X");
    for (int b = 4; b < 8; b++)
        buttons->get_btn(b)->set_hidden(true);
    buttons->set_always_notify(true);
    lv_obj_update_layout(buttons->obj);
    for (int s = 0; s < kPatternSources; s++) {
        kel_btn* b = buttons->get_btn(button_of(s));
        labels[s] = new kel_label(parent, 14, kNames[s]);
        labels[s]->set_pos((int16_t)(buttons->get_x() + b->get_x() + 4),
                           (int16_t)(buttons->get_y() + b->get_y() - kLabelRoom + 2));
    }
}

void trigger_pattern_grid::show_digital(bool on) {
    for (int s = 4; s < kPatternSources; s++) {
        buttons->get_btn(button_of(s))->set_hidden(!on);
        labels[s]->set_hidden(!on);
    }
}

void trigger_pattern_grid::show_symbol(int source, unsigned char v) {
    if (const char* t = pattern_symbol_text(v))
        buttons->add_text(button_of(source), t);
}

const char* trigger_pattern_grid::caption(int button) const {
    kel_btn* b = buttons->get_btn(button);
    kel_label* l = b ? b->get_label() : nullptr;
    return l && l->obj ? lv_label_get_text(l->obj) : nullptr;
}

trigger_pattern trigger_pattern_grid::read() const {
    trigger_pattern code{};
    // The hidden places come before D0-D3, which overwrite what they leave.
    for (int b = 0; b < kPatternButtons; b++) {
        const int v = pattern_symbol_of(caption(b));
        if (v >= 0)
            code[source_of(b)] = (unsigned char)v;
    }
    return code;
}
