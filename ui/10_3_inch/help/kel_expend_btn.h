#pragma once
// One row button of the help catalogue: an optional fold arrow and the entry's label. A click
// flips its fold state, makes its row the focused one and tells the owner with
// LV_EVENT_VALUE_CHANGED, the entry's name (const char*) as parameter. Every live row button is
// listed in creation order; a button's index in that list is its row index.
#include <string>
#include <vector>

#include "data/lvgl_interface/kel_btn.h"

class kel_label;

inline constexpr const char* kHelpArrowFolded = "/run/media/mmcblk0p7/oscillograph/picture_suc/storage/icon/arrow_left.png";
inline constexpr const char* kHelpArrowExpanded = "/run/media/mmcblk0p7/oscillograph/picture_suc/storage/icon/arrow_down.png";
inline constexpr const char* kHelpRowPictures = "/run/media/mmcblk0p7/oscillograph/picture_suc/utility/btn1/";

class kel_expend_btn : public kel_btn {
public:
    // folded: the row reacts to clicks (the help window always asks for it).
    kel_expend_btn(kel_obj* parent, const std::string& name, const std::string& label, int depth, bool has_children,
                   bool folded, bool expanded);

    void on_delete(kas_event_t* e) override;
    // Picks the arrow by the fold state; width 10 + arrow + label.
    void update_display();
    static uint16_t get_focus_id();

    const std::string& get_name() const { return name; }
    bool is_folded() const { return fold_state; }

    uint32_t arrow_right = 0; // right edge of the arrow, 0 without one
    bool expanded = false;
    bool has_children = false;
    kel_img* arrow = nullptr;
    kel_label* row_label = nullptr;
    std::string name;
    std::string label_text;
    bool fold_state = true; // true: folded

private:
    void build(bool folded);
    void cb_clicked_handler(kas_event_t* e);
};

// Every live row button in creation order (UI thread).
std::vector<kel_expend_btn*>& expend_btn_list();
