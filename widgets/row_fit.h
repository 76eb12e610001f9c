#pragma once
// Pages of captioned controls laid out in columns (trigger and search views, decode pages)
// whose controls turn out wider than their columns: a row is moved apart so that no caption
// runs onto the control beside it and none passes the page's right edge, and a picture that
// lies over a control moves to a free place.
#include "toolkit/lvgl.h"

// Rows of controls (children with a caption, at one y) that do not fit: each control starts a
// gap after the one on its left; where the row is then wider than page_right, the captions of
// its controls are narrowed to their texts, from the left. Controls placed at one spot to be
// shown one at a time count as one. Then place_free_pictures.
void fit_control_rows(lv_obj_t* page, lv_coord_t page_right);

// A picture of the page (a plain picture narrower than half the page) that lies over a
// control moves to the nearest free place at its height, else further down.
void place_free_pictures(lv_obj_t* page, lv_coord_t page_right);
