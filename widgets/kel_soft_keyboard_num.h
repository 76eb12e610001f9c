#pragma once
// The numeric keyboard window: a value typed with an optional multiplier key, checked against
// the limits (clamped with a warning), handed over formatted in the window's unit and closed.
// In text mode the Def/Max/Min texts and the typed text pass unchecked.
#include <string>

#include "usr_lib/Assistant.h"
#include "widgets/keyboard_limits.h"
#include "widgets/kel_soft_keyboard_num_base.h"

// What set_out_text did.
enum : int {
    KB_COMMIT_OK = 0,
    KB_COMMIT_MIN = 2, // clamped to the minimum
    KB_COMMIT_MAX = 3, // clamped to the maximum
    KB_COMMIT_NOT_A_NUMBER = -1,
    KB_COMMIT_NO_ROOM = -2, // not even one significant digit fits the owner's buffer
};

class kel_soft_keyboard_num : public kel_soft_keyboard_num_base {
public:
    kel_soft_keyboard_num(kel_obj* parent, const keyboard_limits& limits, char* out_text, uint8_t out_size,
                          int16_t unit);
    // Text mode: no range check, no multipliers, no sign key.
    kel_soft_keyboard_num(kel_obj* parent, const keyboard_text_limits& limits, char* out_text, uint8_t out_size);

    void get_value_text(char* dst, size_t size) override;
    void set_value_text(const char* text) override;
    virtual int set_out_text(const char* text);

    kel_matrix_btns* get_multiplier_keys() { return multiplier_keys; }
    kel_matrix_btns* get_function_keys() { return function_keys; }
    bool is_text_mode() const { return text_mode; }

    kel_matrix_btns* multiplier_keys = nullptr;
    kel_matrix_btns* function_keys = nullptr;
    std::string text, def_text, max_text, min_text;
    double max_value = 0, min_value = 0, def_value = 0;
    int16_t unit = UNIT_NONE;
    int16_t multiple = MULTIPLE_UNITY;
    Assistant formatter;

private:
    void build();
    void commit();
    void cb_function_key(kas_event_t* e);
    void cb_kb_muti_clicked(kas_event_t* e);
    void cb_text_function_key(kas_event_t* e);
    bool text_mode = false;
};
