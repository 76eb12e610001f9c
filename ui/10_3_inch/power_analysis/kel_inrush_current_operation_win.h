#pragma once
// The inrush-current guide window ("INRUSH_CURRENT_OP_WIN"): walks the user through the two
// steps of one capture, open from step 0 until the guide ends (step -2).
#include <string>

#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_window.h"

class kel_btn;
class kel_label;

class kel_inrush_current_operation_win : public kel_window {
public:
    static constexpr int16_t kWidth = 450, kHeight = 200;

    kel_inrush_current_operation_win();
    ~kel_inrush_current_operation_win() override;

    static kel_inrush_current_operation_win* instance();
    // Forgets and closes the open window, if any.
    static void close_instance();

    void update_step();

    kel_label* get_step_label() { return step_label; }
    kel_btn* get_next_btn() { return next_btn; }
    kel_btn* get_cancel_btn() { return cancel_btn; }
    const std::string& step_text(int i) const { return steps[i == 1 ? 1 : 0]; }

private:
    void build();
    void on_deleted(kas_event_t*);
    void on_update(kas_event_t*) { update_step(); }
    void on_next(kas_event_t*);
    void on_cancel(kas_event_t*);

    std::string steps[2];
    kel_label* step_label = nullptr;
    kel_btn* next_btn = nullptr;
    kel_btn* cancel_btn = nullptr;
    // Updates arrive with the cells' lock held, where a window may not close: the end of the
    // guide closes it on the timer pass.
    kel_deferred close_step_{[] { close_instance(); }};
};

// Opens the guide window at step 0, closes it at step -2 (the window monitor's sync).
void sync_inrush_op_window();
