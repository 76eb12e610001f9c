#pragma once
// A paging frame for long result lists: a wrapping tool bar with the row total, a rows-per-page
// choice, first/previous/next/last page buttons, a jump-to-page box and the page count, above a
// body that the owner fills. Page changes reach the owner as LV_EVENT_VALUE_CHANGED.
#include <cstdint>
#include <string>

#include "widgets/kel_page.h"
#include "data/lvgl_interface/kel_widget.h"

class kel_btn;
class kel_drop_btn;
class kel_img;
class kel_label;
class kel_page_index_edit;

class kel_page_list : public kel_widget {
public:
    explicit kel_page_list(kel_obj* parent);
    ~kel_page_list() override;

    void set_row_total(uint32_t n);
    bool update_pages();
    void update_labels();
    void first_page();
    void prev_page();
    void next_page();
    void last_page();
    void apply_page_size();
    void set_width(int16_t w);
    void set_size(int16_t w, int16_t h);
    void set_body_height(int16_t h);
    void fit_bar_height();
    kel_img* get_body() { return body; }
    void load_texts();

    static constexpr int kMaxPageSizes = 50;
    page_menu* menu = nullptr;
    const char* page_size_texts[kMaxPageSizes] = {};
    uint32_t row_total = 0;
    uint32_t rows_per_page = 5;
    uint32_t current_page = 1;
    uint32_t page_count = 1;
    uint32_t rows_on_page = 0;
    kel_img* body = nullptr;
    kel_img* bar = nullptr;
    std::string total_text;
    kel_label* total_label = nullptr;
    kel_drop_btn* page_size_button = nullptr;
    kel_btn* first_button = nullptr;
    kel_btn* prev_button = nullptr;
    // Title, default, maximum and minimum of this list's jump box: each list keeps its own, so
    // a language reload never hands one list another's page count.
    char jump_texts[4][50] = {};
    kel_page_index_edit* jump_box = nullptr;
    kel_label* page_count_label = nullptr;
    kel_btn* last_button = nullptr;
    kel_btn* next_button = nullptr;

protected:
    void moved();

private:
    void hand_jump_limits();
    void reload_menu();
    void on_jump(kas_event_t* e);
    void on_page_size(kas_event_t* e);
    void on_first(kas_event_t* e);
    void on_prev(kas_event_t* e);
    void on_next(kas_event_t* e);
    void on_last(kas_event_t* e);
    void on_bar_changed(kas_event_t* e);
    void on_update(kas_event_t* e);
};

// Rows per page of a page-size item; an item past the table takes its last entry.
uint32_t rows_per_page_of(int item);
