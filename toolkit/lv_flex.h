#pragma once
// Flex layout: children in rows or columns, wrapped into tracks, grown by weights.
#include "toolkit/lv_obj.h"

void lv_obj_set_flex_flow(lv_obj_t* obj, lv_flex_flow_t flow);
void lv_obj_set_flex_align(lv_obj_t* obj, lv_flex_align_t main_place, lv_flex_align_t cross_place,
                           lv_flex_align_t track_cross_place);
void lv_obj_set_flex_grow(lv_obj_t* obj, uint8_t grow);
void lv_style_set_flex_flow_layout(lv_style_t* style, lv_flex_flow_t flow);

// Places the children of cont (the layout's update step).
void _lv_flex_update(lv_obj_t* cont);
