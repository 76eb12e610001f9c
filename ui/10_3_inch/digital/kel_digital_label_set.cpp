#include "ui/10_3_inch/digital/kel_digital_label_set.h"

#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/logic_analyzer/LogicAnalyzerModel.h"
#include "data/language/PromptManager.h"
#include "data/lvgl_interface/kas_event.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/digital/kel_digital_pages.h"
#include "widgets/kel_label_edit.h"
#include "widgets/kel_matrix_btns.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_btns.h"
#include "widgets/kel_soft_keyboard_full.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int LA = 0;
constexpr int kLabelCellBytes = 32;
constexpr int kShownLabelChars = 12;
constexpr int kCustomNameChars = 5;
constexpr int kPromptSizeOverflow = 54;
constexpr const char* kHalves[2] = {"D0~D7", "D8~D15"};

Logic_Analyzer_Control& la() { return *get_logic_analyzer_control(); }
void warn_size() { show_prompt(kPromptSizeOverflow, 2, PROMPT_LEVEL_AUTO, 5); }
} // namespace

custom_label_list& kel_digital_label_set::custom_labels() {
    static custom_label_list list;
    return list;
}

kel_digital_label_set::kel_digital_label_set(kel_obj* parent) : kel_page(parent, "DIGITAL_LABEL_SET") {
    style_scrolling_page(this, parent);
    char stored[ADD_LABEL_BYTES] = {};
    la().get_add_label(LA, stored, ADD_LABEL_BYTES);
    custom_labels().load(stored, ADD_LABEL_BYTES);

    half_selector = new kel_one_check_btns(this, 2, 0, true);
    half_selector->add_text(kHalves, 2);
    half_selector->set_pos(0, 0);
    half_selector->set_selected(0);
    half_selector->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_label_set::cb_half);

    const int16_t x0 = (int16_t)(half_selector->get_x() + 20), y0 = digital_bottom_of(half_selector, 20);
    for (int ch = 0; ch < DIGITAL_CHANNELS; ++ch) {
        char name[8];
        std::snprintf(name, sizeof name, "%s%d", "D", ch);
        kel_label_edit* e = new kel_label_edit(this, name);
        if (ch % 8 == 0)
            e->set_pos(x0, y0);
        else
            e->set_pos(x0, digital_bottom_of(edits[ch - 1], 10));
        e->add_event(LV_EVENT_CLICKED, this, &kel_digital_label_set::cb_edit_clicked);
        e->add_event(get_event_keyboard(), this, &kel_digital_label_set::cb_edit_typed);
        la().model().channel(ch).label->bind(e);
        e->add_event(get_event_update(), this, &kel_digital_label_set::cb_edit_update);
        edits[ch] = e;
    }
    build_matrix();

    auto button = [this](int entry) {
        auto* b = new kel_btn(this);
        b->set_text(page_row_caption(this, entry));
        b->set_img_width((int16_t)(b->get_text_width() + 20));
        return b;
    };
    clear_btn = button(0);
    clear_btn->add_event(LV_EVENT_CLICKED, this, &kel_digital_label_set::cb_clear);
    add_btn = button(1);
    add_btn->add_event(LV_EVENT_CLICKED, this, &kel_digital_label_set::cb_add);
    clear_custom_btn = button(2);
    clear_custom_btn->add_event(LV_EVENT_CLICKED, this, &kel_digital_label_set::cb_clear_custom);
    place_buttons();
    show_half(0);
    refresh_edits();
}

kel_digital_label_set::~kel_digital_label_set() {
    if (keyboard)
        keyboard->close();
}

// The buttons stand in a row from the matrix's left edge, 30 px apart, at the height of the D7
// edit. The page is too narrow for all three with their captions whole ("Clear labels", "Add
// label", "Clear custom" need 367 px beside the edits, which leave 307): a button that would pass
// the page's right edge starts a new row, and the rows before it move up by the edits' pitch, so
// the last row stays on D7's height and no button reaches the label matrix.
void kel_digital_label_set::place_buttons() {
    kel_btn* buttons[] = {clear_btn, add_btn, clear_custom_btn};
    const int16_t left = label_matrix->get_x();
    lv_obj_update_layout(obj);
    const int right = lv_obj_get_content_width(obj);
    int rows[3] = {};
    int row = 0;
    int16_t x = left;
    for (int i = 0; i < 3; ++i) {
        if (x != left && x + buttons[i]->get_width() > right) {
            ++row;
            x = left;
        }
        rows[i] = row;
        buttons[i]->set_x(x);
        x = (int16_t)(x + buttons[i]->get_width() + 30);
    }
    const int pitch = edits[7]->get_y() - edits[6]->get_y();
    for (int i = 0; i < 3; ++i)
        buttons[i]->set_y((int16_t)(edits[7]->get_y() - (row - rows[i]) * pitch));
}

void kel_digital_label_set::build_matrix() {
    int16_t x = digital_right_of(edits[0], 40), y = digital_bottom_of(half_selector, 20);
    if (label_matrix) {
        x = label_matrix->get_x();
        y = label_matrix->get_y();
        label_matrix->close();
        label_matrix = nullptr;
    }
    choices_ = label_choices(custom_labels());
    choice_ptrs_.clear();
    for (const std::string& c : choices_)
        choice_ptrs_.push_back(c.c_str());
    label_matrix = new kel_matrix_btns(this, choice_ptrs_.data(), (uint8_t)choice_ptrs_.size(), 2, 2, false);
    label_matrix->set_pos(x, y);
    label_matrix->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_label_set::cb_pick);
}

void kel_digital_label_set::show_half(int half) {
    for (int ch = 0; ch < DIGITAL_CHANNELS; ++ch)
        edits[ch]->set_hidden((ch >= 8) != (half == 1));
}

void kel_digital_label_set::cb_half(kas_event_t*) {
    refresh_edits();
    show_half(half_selector->get_selected());
}

void kel_digital_label_set::refresh_edits() {
    for (int ch = 0; ch < DIGITAL_CHANNELS; ++ch) {
        char text[kShownLabelChars + 1] = {};
        la().get_channel_label(LA, ch, text, sizeof text);
        edits[ch]->set_text(text);
    }
}

void kel_digital_label_set::select_edit(int index) {
    if (index < 0 || index >= DIGITAL_CHANNELS)
        return;
    for (kel_label_edit* e : edits)
        e->set_on(false);
    current = index;
    edits[index]->set_on(true);
}

void kel_digital_label_set::cb_edit_clicked(kas_event_t* e) {
    lv_obj_t* target = kas_event_get_current_target(e);
    for (int ch = 0; ch < DIGITAL_CHANNELS; ++ch)
        if (edits[ch]->obj == target)
            select_edit(ch);
}

void kel_digital_label_set::cb_edit_typed(kas_event_t* e) {
    const char* text = static_cast<const char*>(kas_event_get_param(e));
    type_label(text ? text : "");
}

void kel_digital_label_set::type_label(const std::string& text) {
    bool overflow = false;
    const std::string label = typed_channel_label(text, &overflow);
    if (overflow)
        warn_size();
    edits[current]->set_text(label.c_str());
    la().set_channel_label(LA, current, label.c_str(), true);
}

void kel_digital_label_set::pick_label(const char* text) {
    if (!text)
        return;
    edits[current]->set_text(text);
    edits[current]->set_on(true);
    la().set_channel_label(LA, current, text, true);
}

void kel_digital_label_set::cb_pick(kas_event_t*) { pick_label(label_matrix->get_selected_text()); }

void kel_digital_label_set::clear_labels() {
    const char empty[kLabelCellBytes] = {};
    for (int ch = 0; ch < DIGITAL_CHANNELS; ++ch)
        la().set_channel_label(LA, ch, empty, true);
    refresh_edits();
}

void kel_digital_label_set::cb_add(kas_event_t*) {
    if (custom_labels().full()) {
        warn_size();
        return;
    }
    if (keyboard)
        keyboard->close();
    std::memset(buffer, 0, sizeof buffer);
    keyboard = new kel_soft_keyboard_full(gScreen_top(), "", buffer, sizeof buffer);
    keyboard->set_max_length(kCustomNameChars);
    keyboard->center();
    keyboard->add_event(get_event_keyboard(), this, &kel_digital_label_set::cb_add_confirmed);
    keyboard->add_event(LV_EVENT_DELETE, this, &kel_digital_label_set::cb_keyboard_gone);
}

void kel_digital_label_set::cb_add_confirmed(kas_event_t*) {
    const std::string name(buffer, strnlen(buffer, sizeof buffer));
    if (keyboard) {
        kel_soft_keyboard_full* k = keyboard;
        keyboard = nullptr;
        k->close();
    }
    add_custom_label(name);
}

void kel_digital_label_set::add_custom_label(const std::string& name) {
    if (!custom_labels().add(name.substr(0, kCustomNameChars))) {
        warn_size();
        return;
    }
    build_matrix();
    save_custom_labels();
}

void kel_digital_label_set::save_custom_labels() {
    char text[ADD_LABEL_BYTES] = {};
    const std::string s = custom_labels().text();
    std::memcpy(text, s.data(), s.size() < sizeof text ? s.size() : sizeof text - 1);
    la().set_add_label(LA, text, false);
}

void kel_digital_label_set::clear_custom_labels() {
    custom_labels().entries.clear();
    la().set_add_label(LA, "", false);
    build_matrix();
}
