#pragma once
// Tabs over swipeable pages: choosing a tab scrolls to its page, swiping to a page chooses its
// tab; either tells the owner with LV_EVENT_VALUE_CHANGED.
#include <cstdint>
#include <vector>

#include "data/lvgl_interface/kel_img.h"

class kel_label;
class kel_one_check_btns;

class kel_tabview : public kel_img {
public:
    kel_tabview(kel_obj* parent, int16_t width, int16_t height, int tab_count, uint8_t animate);

    void set_btn_text(int i, const char* text);
    void set_btn_texts(int n, const char* const* texts);
    void set_active(int i);
    int get_active() const;
    kel_obj* get_tab(int i);
    kel_obj* get_btn_row();
    kel_obj* get_content();

    kel_one_check_btns* tab_btns = nullptr;
    kel_img* content = nullptr;
    std::vector<lv_obj_t*> pages;
    std::vector<kel_label*> tab_labels;
    uint8_t animate = 0;

private:
    void on_tab_changed(kas_event_t* e);
    void on_scroll_end(kas_event_t* e);
};
