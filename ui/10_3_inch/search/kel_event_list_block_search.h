#pragma once
// The dock window that lists the search events: one row per event, or per group of events that
// opens into its sub-groups, with the event number and its time from the trigger. Only the rows
// of the visible window are built; the slider, the front-panel keys (127 previous, 128 next,
// 129 go) and vertical drags move that window. A chosen row centres the waveform on its event
// and draws the event's mark red.
//
// Opening a group whose events were not read yet reads them from the search engine, which only
// the acquisition thread may program: the read is handed to it (DeferredActions) on a copy of
// the node, and the rows are rebuilt when it reports through "search_list". UI thread only.
#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_dock_window.h"
#include "plugins/search/search_mark.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class kel_label;
class kel_search_expand_list;
class kel_table_list;
class kel_table_slider;
class kel_widget;

class kel_event_list_block_search : public kel_dock_window {
public:
    static constexpr int kRow = 36;
    kel_event_list_block_search();
    ~kel_event_list_block_search() override;

    void on_setting() override;
    void on_help() override;
    void on_layout() override { layout_changed_handle(); }
    void handle_key(uint32_t key_value) override { event_key(key_value & 0xFF); }

    void layout_changed_handle();
    void list_update();
    void rebuild_rows();
    void refresh_title();
    void event_key(std::uint32_t key);
    void slider_changed();
    // A vertical drag that ended at pointer y (touch start from the last row press).
    void list_move(int pointer_y);
    void row_pressed(kel_search_expand_list* row, int pointer_y);
    void row_clicked(kel_search_expand_list* row);
    void row_folded(kel_search_expand_list* row);
    void go_to_event();

    kel_label* count_label = nullptr;
    kel_table_list* header = nullptr;
    kel_widget* row_cont = nullptr;
    kel_table_slider* slider = nullptr;
    std::vector<kel_search_expand_list*> rows;
    std::vector<std::string> column_titles;
    std::vector<std::string> type_names;
    std::int32_t rows_shown = 0;
    std::int32_t list_start = 0;
    std::int32_t list_end = 0;
    std::int32_t row_count = 0;
    std::int32_t walk = 0;
    std::int32_t selected = -1;
    int language = -1;
    std::int16_t touch_y = 0;
    // Engine reads handed to the acquisition thread (counted for the tests).
    int reads_posted = 0;

private:
    // Engine reads done on the acquisition thread, waiting to be taken in on the UI thread.
    struct loaded {
        std::mutex mtx;
        std::vector<std::pair<std::weak_ptr<kas_search_list_t>, std::shared_ptr<kas_search_list_t>>> done;
    };
    void take_loaded();
    void walk_node(const kas_search_list_t& node, bool grouped);
    void create_item(const search_node& node, int level);
    void show_selected();
    void load_texts();

    // The rows are rebuilt after the update delivery: rebuilding closes objects.
    void cb_update(kas_event_t*) { update_pending.request(); }
    void cb_key(kas_event_t* e);
    void cb_selected(kas_event_t*) { go_to_event(); }
    void cb_slider(kas_event_t*) { slider_changed(); }
    void cb_move(kas_event_t* e);
    void cb_row_press(kas_event_t* e);
    void cb_row_click(kas_event_t* e);
    void cb_row_fold(kas_event_t* e);
    void cb_row_selected(kas_event_t* e);

    std::shared_ptr<loaded> loaded_ = std::make_shared<loaded>();
    std::vector<std::weak_ptr<kas_search_list_t>> requested_;
    kel_deferred update_pending{this, [this] { list_update(); }};
};
