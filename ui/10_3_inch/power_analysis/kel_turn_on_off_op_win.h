#pragma once
// The prompt that guides the user through the turn-on/turn-off test: it shows the text of the
// current step and offers next and cancel. Open while "turn_onoff_op_steps" is 0 or 1 (the
// window monitor runs the sync); the end step (-2) closes it.
#include <cstdint>
#include <vector>

#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_window.h"

class kel_btn;
class kel_label;

class kel_turn_on_off_op_win : public kel_window {
public:
    static constexpr std::int8_t kStepEnd = -2;
    static constexpr std::int8_t kStepNext = -1;

    explicit kel_turn_on_off_op_win(kel_obj* parent);
    ~kel_turn_on_off_op_win() override;

    // Opens one on the main screen for step 0 or 1 when none is open; closes every open one
    // for the end step; any other step changes nothing.
    static void sync_with_step();
    static const std::vector<kel_turn_on_off_op_win*>& open_windows();

    kel_label* get_label() { return label; }
    kel_btn* get_next_btn() { return next_btn; }
    kel_btn* get_cancel_btn() { return cancel_btn; }

private:
    void on_update(kas_event_t*);
    void on_next(kas_event_t*);
    void on_cancel(kas_event_t*);
    void on_deleted(kas_event_t*);
    void show_step();
    void forget_self();

    kel_label* label = nullptr;
    kel_btn* next_btn = nullptr;
    kel_btn* cancel_btn = nullptr;
    const char* messages[2] = {};
    // Updates arrive with the cells' lock held: closing waits for the timer pass.
    kel_deferred close_step_{this, [this] {
        forget_self();
        if (!is_pending_destroy())
            close();
    }};
};
