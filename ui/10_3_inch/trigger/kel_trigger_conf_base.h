#pragma once
// The page every per-type trigger settings view derives from: one scrollable page that fills
// the TRIGGER window's middle band, with its captions and options taken from the Menu.txt
// section named after the view ("TRIGGER_EDGE", ...). A view shows only what TriggerControl
// holds and changes it only through TriggerControl; it owns nothing but its child controls.
#include <cstdint>
#include <vector>

#include "widgets/kel_page.h"

class kel_trigger_conf_base : public kel_page {
public:
    // Sized to the parent's current width and height.
    kel_trigger_conf_base(kel_obj* parent, const char* page_name);

    // Caption of menu item k: "without menu" when the section has no such item.
    const char* item_caption(int k) const;
    // Options of menu item k, in order; two "menu error" entries when the item is missing or
    // has none.
    std::vector<const char*> item_options(int k) const;
    // The y under a control already placed (its bottom plus gap, or plus gap when given).
    int16_t below(kel_obj* control, int gap = -1);
    // Column x of the page: 0 left (10), 1 one third, 2 half, 3 two thirds.
    int16_t column(int which);

    // Rows of controls placed in the page's columns that do not fit there (a control running
    // into the next one, or past the page's right edge) move apart: each control starts a gap
    // after the one on its left; where the row is then too wide, the captions of its
    // controls are narrowed to their texts, from the left. Controls placed at one spot to be
    // shown one at a time count as one. The TRIGGER and SEARCH windows call it on a new view.
    void fit_rows();
    // A picture of the view (a condition diagram) that lies over a control moves to the nearest
    // free place at its height, else further down. Part of fit_rows.
    void place_pictures();

    uint16_t gap_x = 20;
    uint16_t gap_y = 20;
    int16_t content_width = 0;
};

// The level-link check box of the two-level views, 40 right of `beside` at its height, bound
// to "level_link" and showing it.
class kel_checkbox;
kel_checkbox* make_level_link_box(kel_obj* parent, const char* caption, kel_obj* beside);

// Menu lookups shared with the TRIGGER window, on any loaded section (null: none).
struct menu_text;
const char* trigger_menu_caption(const menu_text* section, int k);
std::vector<const char*> trigger_menu_options(const menu_text* section, int k);
