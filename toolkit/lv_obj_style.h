#pragma once
// Styles of objects: the style array, look-up by part and state, local style setters.
#include "toolkit/lv_obj.h"

inline lv_state_t lv_obj_style_get_selector_state(lv_style_selector_t selector) {
    return (lv_state_t)(selector & 0xFFFF);
}
inline lv_part_t lv_obj_style_get_selector_part(lv_style_selector_t selector) {
    return selector & 0xFF0000;
}

// Adds a shared style after the local and transition entries, before older shared ones.
void lv_obj_add_style(lv_obj_t* obj, lv_style_t* style, lv_style_selector_t selector);
// Removes entries matching style (NULL: any) and selector (LV_PART_ANY, LV_STATE_ANY match all).
void lv_obj_remove_style(lv_obj_t* obj, lv_style_t* style, lv_style_selector_t selector);
inline void lv_obj_remove_style_all(lv_obj_t* obj) {
    lv_obj_remove_style(obj, NULL, (lv_style_selector_t)LV_PART_ANY | LV_STATE_ANY);
}
void lv_obj_report_style_change(lv_style_t* style);
void lv_obj_refresh_style(lv_obj_t* obj, lv_style_selector_t selector, lv_style_prop_t prop);
void lv_obj_enable_style_refresh(bool en);
lv_style_value_t lv_obj_get_style_prop(const lv_obj_t* obj, lv_part_t part, lv_style_prop_t prop);
void lv_obj_set_local_style_prop(lv_obj_t* obj, lv_style_prop_t prop, lv_style_value_t value,
                                 lv_style_selector_t selector);
lv_res_t lv_obj_get_local_style_prop(lv_obj_t* obj, lv_style_prop_t prop, lv_style_value_t* value,
                                     lv_style_selector_t selector);
bool lv_obj_remove_local_style_prop(lv_obj_t* obj, lv_style_prop_t prop, lv_style_selector_t selector);
// The local style of obj for selector, created (placed after the other local entries) if missing.
lv_style_t* _lv_obj_get_local_style(lv_obj_t* obj, lv_style_selector_t selector);
void _lv_obj_style_remove_all_owned(lv_obj_t* obj);

#define _LV_OBJ_STYLE_ACCESSORS(name, ID, num, flags, type, field)                                           \
    inline type lv_obj_get_style_##name(const lv_obj_t* obj, uint32_t part) {                                \
        lv_style_value_t v = lv_obj_get_style_prop(obj, part, LV_STYLE_##ID);                                \
        return (type)_lv_style_from_##field(v);                                                              \
    }                                                                                                        \
    inline void lv_obj_set_style_##name(lv_obj_t* obj, type value, lv_style_selector_t selector) {           \
        lv_style_value_t v;                                                                                  \
        memset(&v, 0, sizeof v);                                                                             \
        v.field = _lv_style_to_##field(value);                                                               \
        lv_obj_set_local_style_prop(obj, LV_STYLE_##ID, v, selector);                                        \
    }
inline int32_t _lv_style_from_num(lv_style_value_t v) {
    return v.num;
}
inline lv_color_t _lv_style_from_color(lv_style_value_t v) {
    return v.color;
}
inline const void* _lv_style_from_ptr(lv_style_value_t v) {
    return v.ptr;
}
LV_STYLE_PROP_LIST(_LV_OBJ_STYLE_ACCESSORS)
#undef _LV_OBJ_STYLE_ACCESSORS

inline void lv_obj_set_style_pad_all(lv_obj_t* obj, lv_coord_t v, lv_style_selector_t s) {
    lv_obj_set_style_pad_left(obj, v, s);
    lv_obj_set_style_pad_right(obj, v, s);
    lv_obj_set_style_pad_top(obj, v, s);
    lv_obj_set_style_pad_bottom(obj, v, s);
}
inline void lv_obj_set_style_pad_hor(lv_obj_t* obj, lv_coord_t v, lv_style_selector_t s) {
    lv_obj_set_style_pad_left(obj, v, s);
    lv_obj_set_style_pad_right(obj, v, s);
}
inline void lv_obj_set_style_pad_ver(lv_obj_t* obj, lv_coord_t v, lv_style_selector_t s) {
    lv_obj_set_style_pad_top(obj, v, s);
    lv_obj_set_style_pad_bottom(obj, v, s);
}
inline void lv_obj_set_style_pad_gap(lv_obj_t* obj, lv_coord_t v, lv_style_selector_t s) {
    lv_obj_set_style_pad_row(obj, v, s);
    lv_obj_set_style_pad_column(obj, v, s);
}
inline void lv_obj_set_style_size(lv_obj_t* obj, lv_coord_t v, lv_style_selector_t s) {
    lv_obj_set_style_width(obj, v, s);
    lv_obj_set_style_height(obj, v, s);
}
