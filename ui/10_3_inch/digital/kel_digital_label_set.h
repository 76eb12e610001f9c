#pragma once
// The label page of the digital channels window: a short label for each of D0..D15, typed or
// picked from common signal names that the user can extend with custom names (kept in
// "ADD_LABLE").
#include <string>

#include "ui/10_3_inch/digital/digital_set_rules.h"
#include "widgets/kel_page.h"

class kel_btn;
class kel_label_edit;
class kel_matrix_btns;
class kel_one_check_btns;
class kel_soft_keyboard_full;

class kel_digital_label_set : public kel_page {
public:
    explicit kel_digital_label_set(kel_obj* parent);
    ~kel_digital_label_set() override;

    void refresh_edits();
    void select_edit(int index);
    // A label typed into the current edit (cut to 10 characters with a warning).
    void type_label(const std::string& text);
    // A label picked in the matrix goes to the current edit.
    void pick_label(const char* text);
    void clear_labels();
    // The confirmed name of the add-label keyboard.
    void add_custom_label(const std::string& name);
    void clear_custom_labels();
    void show_half(int half);

    // The custom names of every label page, reloaded from "ADD_LABLE" by each new page.
    static custom_label_list& custom_labels();

    kel_one_check_btns* half_selector = nullptr;
    kel_btn* clear_btn = nullptr;
    kel_btn* add_btn = nullptr;
    kel_btn* clear_custom_btn = nullptr;
    kel_matrix_btns* label_matrix = nullptr;
    kel_label_edit* edits[DIGITAL_CHANNELS] = {};
    int current = 0;
    char buffer[10] = {};
    kel_soft_keyboard_full* keyboard = nullptr;

private:
    void build_matrix();
    void place_buttons();
    void save_custom_labels();
    void cb_half(kas_event_t*);
    void cb_edit_clicked(kas_event_t* e);
    void cb_edit_typed(kas_event_t* e);
    void cb_edit_update(kas_event_t*) { refresh_edits(); }
    void cb_pick(kas_event_t*);
    void cb_clear(kas_event_t*) { clear_labels(); }
    void cb_add(kas_event_t*);
    void cb_add_confirmed(kas_event_t*);
    void cb_keyboard_gone(kas_event_t*) { keyboard = nullptr; }
    void cb_clear_custom(kas_event_t*) { clear_custom_labels(); }
    std::vector<std::string> choices_;
    std::vector<const char*> choice_ptrs_;
};
