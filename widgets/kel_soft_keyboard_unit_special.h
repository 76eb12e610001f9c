#pragma once
// The frame of keyboard windows whose unit keys commit: the typed number followed by the
// pressed unit's text, exactly as typed, without a range check.
#include <string>

#include "widgets/kel_soft_keyboard_num_base.h"

class kel_label;

class kel_soft_keyboard_unit_special : public kel_soft_keyboard_num_base {
public:
    kel_soft_keyboard_unit_special(kel_obj* parent, const char* title, char* out_text, uint8_t out_size);

    // Number, multiplier and unit from text: the number as "%.3lf" in the entry, the multiplier
    // and unit in the label; everything selected.
    void set_value_text(const char* text) override;
    virtual int set_out_text(const char* text);
    virtual void align_unit_label();
    virtual const char* get_text() { return text.c_str(); }

    void build_unit_keys(const char** texts, uint8_t entries);
    kel_matrix_btns* get_unit_keys() { return unit_keys; }
    const char* get_unit_label_text();

    kel_matrix_btns* unit_keys = nullptr;
    kel_label* unit_label = nullptr;
    std::string text;

private:
    void unit_changed(kas_event_t* e);
};
