#pragma once
// The column form of the check-button row with a text per item: the popup list of the drop
// buttons. Every item click notifies, also a click on the checked item.
#include <vector>

#include "widgets/kel_one_check_btns.h"

class kel_label;

class kel_list : public kel_one_check_btns {
public:
    // A new column after every items_per_column items (0: one column).
    kel_list(kel_obj* parent, int count, const char* const* texts, int items_per_column);

    void set_selected(int i);
    const char* get_selected_text();
    int get_count() const { return list_count; }
    void set_list_hidden(int i, bool on);
    void set_list_disabled(int i, bool on);
    void set_item_icon(int i, const char* path);
    void set_item_icons(int n, const char* const* paths);
    void set_item_width(int16_t w);
    void set_label_width(int16_t w);
    kel_label* get_label(int i) { return i >= 0 && i < (int)labels.size() ? labels[i] : nullptr; }

    std::vector<kel_label*> labels;
    int list_count = 0;

private:
    void on_item_click(kas_event_t* e);
    void cb_icon_click(kas_event_t* e);
};
