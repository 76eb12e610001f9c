#pragma once
// The "MARK_SET" window: marks added, deleted, cleared and stepped, a mark chosen by number,
// mark playing, and the mark list shown or hidden. Every control shows the mark cells and
// follows them; the buttons hand their work to the acquisition thread. At most one exists.
// UI thread only.
#include "widgets/kel_window.h"

#include <string>

class kel_btn;
class kel_knob_box_num;
class kel_label;
class kel_switch;
class kel_widget;

class kel_mark_set_view : public kel_window {
public:
    static kel_mark_set_view* new_del_instance(kel_obj* parent);
    static kel_mark_set_view* instance;

    explicit kel_mark_set_view(kel_obj* parent);
    ~kel_mark_set_view() override;
    void on_help() override;

    void set_collapsed(bool on);
    void refresh();

    bool collapsed = false;
    kel_btn* collapse_btn = nullptr;
    kel_widget* upper_rows = nullptr;
    kel_widget* bottom_row = nullptr;
    kel_switch* list_switch = nullptr;
    kel_knob_box_num* index_box = nullptr;
    kel_btn* add_btn = nullptr;
    kel_btn* delete_btn = nullptr;
    kel_btn* clear_btn = nullptr;
    kel_btn* first_btn = nullptr;
    kel_btn* prev_btn = nullptr;
    kel_btn* play_btn = nullptr;
    kel_btn* next_btn = nullptr;
    kel_btn* last_btn = nullptr;
    kel_label* index_label = nullptr;

private:
    void on_instance_delete(kas_event_t*);
    void cb_collapse(kas_event_t*) { set_collapsed(!collapsed); }
    void cb_switch(kas_event_t*);
    void cb_index(kas_event_t*);
    void cb_play(kas_event_t*);
    void cb_add(kas_event_t*);
    void cb_delete(kas_event_t*);
    void cb_clear(kas_event_t*);
    void cb_first(kas_event_t*);
    void cb_prev(kas_event_t*);
    void cb_next(kas_event_t*);
    void cb_last(kas_event_t*);
    void cb_update(kas_event_t*) { refresh(); }
};

// The "index/count" text of the mark set window.
std::string mark_index_text(int index, int count);
