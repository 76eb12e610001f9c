#pragma once
// The "EVENT_LIST_MARK" dock window: the navigation marks as a two-column table (number and
// time), refreshed whenever the mark list raises "mark_update_flag". A touched row jumps to its
// mark. UI thread only.
#include "widgets/kel_dock_window.h"

#include <cstdint>
#include <string>

class kel_label;
class kel_page_table;

class kel_event_list_mark : public kel_dock_window {
public:
    kel_event_list_mark();
    ~kel_event_list_mark() override;

    void on_setting() override;
    void on_help() override;
    void on_layout() override;

    void refresh();
    // A touched row's first-column text: a positive number jumps to that mark.
    void select_text(const char* text);

    kel_label* title_text = nullptr;
    kel_page_table* table = nullptr;
    std::uint32_t shown = 0;

private:
    void cb_update(kas_event_t*) { refresh(); }
    void cb_selected(kas_event_t*);
};
