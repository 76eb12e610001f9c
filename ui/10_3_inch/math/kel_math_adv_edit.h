#pragma once
// The "MATH_ADV_EDIT" window: an advanced math expression composed token by token from four
// key matrices (sources, digits, operators, functions) with a token cursor. OK checks the
// token list with the expression grammar; a correct text goes to the opening page's buffer and
// its target gets the keyboard event, a wrong one is refused with the offending token marked.
#include <cstdint>
#include <string>
#include <vector>

#include "widgets/kel_window.h"
#include "plugins/math/math_grammar.h"

class kel_btn;
class kel_input_textarea;
class kel_matrix_btns;

class kel_math_adv_edit : public kel_window {
public:
    static constexpr int kMaxTextWidth = 500;

    kel_math_adv_edit(kel_obj* parent, uint8_t channel, char* destination);

    void set_target(kel_obj* o) { target = o; }
    // Closes the open editors whose text goes to this object: the page that opened them is
    // going, so the text has nowhere to go and the buffer it was to be copied into with it.
    static void close_for_target(kel_obj* o);
    void insert_factor(const input_factor& token);
    void update_tx_area();
    void mark_error(int position);

    void cb_left(kas_event_t*);
    void cb_right(kas_event_t*);
    void cb_delete(kas_event_t*);
    void cb_clear(kas_event_t*);
    void cb_ok(kas_event_t*);
    void cb_matrix_src(kas_event_t*);
    void cb_matrix_num(kas_event_t*);
    void cb_matrix_misc(kas_event_t*);
    void cb_matrix_func(kas_event_t*);

    const std::string& display() const { return str_disp; }
    int get_cursor() const { return cursor; }
    std::size_t token_count() const { return tokens.size(); }
    // The marked token's characters [start, end) of the display text; -1 when none is marked.
    int error_start() const { return err_start; }
    int error_end() const { return err_end; }

    kel_input_textarea* text_area = nullptr;
    kel_btn* left = nullptr;
    kel_btn* right = nullptr;
    kel_btn* del = nullptr;
    kel_btn* clear = nullptr;
    kel_btn* ok = nullptr;
    kel_matrix_btns* kel_matrix_src = nullptr;
    kel_matrix_btns* kel_matrix_num = nullptr;
    kel_matrix_btns* kel_matrix_misc = nullptr;
    kel_matrix_btns* kel_matrix_func = nullptr;

private:
    void build();
    int text_width();

    std::string str_disp;
    std::vector<input_factor> tokens;
    int8_t cursor = 0;
    kel_obj* target = nullptr;
    uint8_t channel = 4;
    char* destination = nullptr;
    int err_start = -1, err_end = -1;
};
