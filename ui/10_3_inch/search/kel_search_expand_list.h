#pragma once
// One row of the search event list: indent spacers, a fold button for a group that can be
// opened, and a two-column cell row. The row holds one share of the node it shows, so the node
// outlives a search pass that replaces the store's trees while the row is built. A tap on the
// cells sends the custom "selected" event to the row; the fold button flips the node's expanded
// flag and sends VALUE_CHANGED to the row. UI thread only.
#include "data/lvgl_interface/kel_widget.h"
#include "plugins/search/search_mark.h"

#include <cstdint>
#include <string>
#include <vector>

class kel_btn;
class kel_table_list;

class kel_search_expand_list : public kel_widget {
public:
    static constexpr std::int16_t kRowHeight = 36;

    kel_search_expand_list(kel_obj* parent, const std::uint16_t* widths, std::uint16_t columns, int level,
                           bool has_fold_btn, bool fold_checked);

    void set_row_texts(const std::vector<std::string>& texts);
    void set_record(search_node node) { node_ = std::move(node); }
    const search_node& record() const { return node_; }
    void set_selected(bool selected);
    bool is_selected() const { return selected_; }

    std::int32_t row_index = -1;
    kel_table_list* table = nullptr;
    kel_btn* fold_btn = nullptr;
    int spacers = 0;

private:
    void cb_fold(kas_event_t*);
    void cb_gesture(kas_event_t* e);

    search_node node_;
    bool selected_ = false;
};
