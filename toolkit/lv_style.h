#pragma once
// Styles: sets of properties, each entry a property id and a value.
#include <cstdint>

#include "toolkit/lv_color.h"
#include "toolkit/lv_types.h"

struct _lv_font_t;
typedef struct _lv_font_t lv_font_t;

// Property ids carry their behaviour in the upper bits.
#define LV_STYLE_PROP_INHERIT (1 << 10)
#define LV_STYLE_PROP_EXT_DRAW (1 << 11)
#define LV_STYLE_PROP_LAYOUT_REFR (1 << 12)
#define LV_STYLE_PROP_PARENT_LAYOUT_REFR (1 << 13)
#define LV_STYLE_PROP_FILTER (1 << 14)
#define LV_STYLE_PROP_ID_MASK 0x3FF

typedef enum {
    LV_TEXT_ALIGN_AUTO,
    LV_TEXT_ALIGN_LEFT,
    LV_TEXT_ALIGN_CENTER,
    LV_TEXT_ALIGN_RIGHT,
} _lv_text_align_t;
typedef uint8_t lv_text_align_t;

typedef enum {
    LV_TEXT_DECOR_NONE = 0x00,
    LV_TEXT_DECOR_UNDERLINE = 0x01,
    LV_TEXT_DECOR_STRIKETHROUGH = 0x02,
} _lv_text_decor_t;
typedef uint8_t lv_text_decor_t;

typedef enum {
    LV_BORDER_SIDE_NONE = 0x00,
    LV_BORDER_SIDE_BOTTOM = 0x01,
    LV_BORDER_SIDE_TOP = 0x02,
    LV_BORDER_SIDE_LEFT = 0x04,
    LV_BORDER_SIDE_RIGHT = 0x08,
    LV_BORDER_SIDE_FULL = 0x0F,
    LV_BORDER_SIDE_INTERNAL = 0x10,
} _lv_border_side_t;
typedef uint8_t lv_border_side_t;

typedef enum {
    LV_GRAD_DIR_NONE,
    LV_GRAD_DIR_VER,
    LV_GRAD_DIR_HOR,
} _lv_grad_dir_t;
typedef uint8_t lv_grad_dir_t;

typedef enum {
    LV_BLEND_MODE_NORMAL,
    LV_BLEND_MODE_ADDITIVE,
    LV_BLEND_MODE_SUBTRACTIVE,
    // An extension of this toolkit, for pictures only: the picture's pixels, alpha and all,
    // take the place of what was drawn under them. A window whose background lets the waveform
    // show through (the planes are blended behind the UI) then hides the windows under it.
    LV_BLEND_MODE_REPLACE,
} _lv_blend_mode_t;
typedef uint8_t lv_blend_mode_t;

typedef enum {
    LV_BASE_DIR_LTR = 0x00,
    LV_BASE_DIR_RTL = 0x01,
    LV_BASE_DIR_AUTO = 0x02,
} _lv_base_dir_t;
typedef uint8_t lv_base_dir_t;

typedef enum {
    LV_FLEX_ALIGN_START,
    LV_FLEX_ALIGN_END,
    LV_FLEX_ALIGN_CENTER,
    LV_FLEX_ALIGN_SPACE_EVENLY,
    LV_FLEX_ALIGN_SPACE_AROUND,
    LV_FLEX_ALIGN_SPACE_BETWEEN,
} lv_flex_align_t;

#define _LV_FLEX_COLUMN (1 << 0)
#define _LV_FLEX_WRAP (1 << 2)
#define _LV_FLEX_REVERSE (1 << 3)
typedef enum {
    LV_FLEX_FLOW_ROW = 0x00,
    LV_FLEX_FLOW_COLUMN = _LV_FLEX_COLUMN,
    LV_FLEX_FLOW_ROW_WRAP = LV_FLEX_FLOW_ROW | _LV_FLEX_WRAP,
    LV_FLEX_FLOW_ROW_REVERSE = LV_FLEX_FLOW_ROW | _LV_FLEX_REVERSE,
    LV_FLEX_FLOW_ROW_WRAP_REVERSE = LV_FLEX_FLOW_ROW | _LV_FLEX_WRAP | _LV_FLEX_REVERSE,
    LV_FLEX_FLOW_COLUMN_WRAP = LV_FLEX_FLOW_COLUMN | _LV_FLEX_WRAP,
    LV_FLEX_FLOW_COLUMN_REVERSE = LV_FLEX_FLOW_COLUMN | _LV_FLEX_REVERSE,
    LV_FLEX_FLOW_COLUMN_WRAP_REVERSE = LV_FLEX_FLOW_COLUMN | _LV_FLEX_WRAP | _LV_FLEX_REVERSE,
} lv_flex_flow_t;

#define LV_LAYOUT_FLEX 1
#define LV_LAYOUT_GRID 2

typedef union {
    int32_t num;
    const void* ptr;
    lv_color_t color;
} lv_style_value_t;

// _F(name, ID, number, flags, C type, value field)
#define LV_STYLE_PROP_LIST(_F)                                                                               \
    _F(width, WIDTH, 1, LV_STYLE_PROP_LAYOUT_REFR, lv_coord_t, num)                                          \
    _F(min_width, MIN_WIDTH, 2, LV_STYLE_PROP_LAYOUT_REFR, lv_coord_t, num)                                  \
    _F(max_width, MAX_WIDTH, 3, LV_STYLE_PROP_LAYOUT_REFR, lv_coord_t, num)                                  \
    _F(height, HEIGHT, 4, LV_STYLE_PROP_LAYOUT_REFR, lv_coord_t, num)                                        \
    _F(min_height, MIN_HEIGHT, 5, LV_STYLE_PROP_LAYOUT_REFR, lv_coord_t, num)                                \
    _F(max_height, MAX_HEIGHT, 6, LV_STYLE_PROP_LAYOUT_REFR, lv_coord_t, num)                                \
    _F(x, X, 7, LV_STYLE_PROP_LAYOUT_REFR, lv_coord_t, num)                                                  \
    _F(y, Y, 8, LV_STYLE_PROP_LAYOUT_REFR, lv_coord_t, num)                                                  \
    _F(align, ALIGN, 9, LV_STYLE_PROP_LAYOUT_REFR, lv_align_t, num)                                          \
    _F(transform_width, TRANSFORM_WIDTH, 10, LV_STYLE_PROP_EXT_DRAW, lv_coord_t, num)                        \
    _F(transform_height, TRANSFORM_HEIGHT, 11, LV_STYLE_PROP_EXT_DRAW, lv_coord_t, num)                      \
    _F(translate_x, TRANSLATE_X, 12, LV_STYLE_PROP_LAYOUT_REFR, lv_coord_t, num)                             \
    _F(translate_y, TRANSLATE_Y, 13, LV_STYLE_PROP_LAYOUT_REFR, lv_coord_t, num)                             \
    _F(transform_zoom, TRANSFORM_ZOOM, 14, LV_STYLE_PROP_EXT_DRAW, lv_coord_t, num)                          \
    _F(transform_angle, TRANSFORM_ANGLE, 15, LV_STYLE_PROP_EXT_DRAW, lv_coord_t, num)                        \
    _F(pad_top, PAD_TOP, 16, LV_STYLE_PROP_EXT_DRAW | LV_STYLE_PROP_LAYOUT_REFR, lv_coord_t, num)            \
    _F(pad_bottom, PAD_BOTTOM, 17, LV_STYLE_PROP_EXT_DRAW | LV_STYLE_PROP_LAYOUT_REFR, lv_coord_t, num)      \
    _F(pad_left, PAD_LEFT, 18, LV_STYLE_PROP_EXT_DRAW | LV_STYLE_PROP_LAYOUT_REFR, lv_coord_t, num)          \
    _F(pad_right, PAD_RIGHT, 19, LV_STYLE_PROP_EXT_DRAW | LV_STYLE_PROP_LAYOUT_REFR, lv_coord_t, num)        \
    _F(pad_row, PAD_ROW, 20, LV_STYLE_PROP_EXT_DRAW | LV_STYLE_PROP_LAYOUT_REFR, lv_coord_t, num)            \
    _F(pad_column, PAD_COLUMN, 21, LV_STYLE_PROP_EXT_DRAW | LV_STYLE_PROP_LAYOUT_REFR, lv_coord_t, num)      \
    _F(bg_color, BG_COLOR, 32, 0, lv_color_t, color)                                                         \
    _F(bg_opa, BG_OPA, 33, 0, lv_opa_t, num)                                                                 \
    _F(bg_grad_color, BG_GRAD_COLOR, 34, 0, lv_color_t, color)                                               \
    _F(bg_grad_dir, BG_GRAD_DIR, 35, 0, lv_grad_dir_t, num)                                                  \
    _F(bg_main_stop, BG_MAIN_STOP, 36, 0, lv_coord_t, num)                                                   \
    _F(bg_grad_stop, BG_GRAD_STOP, 37, 0, lv_coord_t, num)                                                   \
    _F(bg_img_src, BG_IMG_SRC, 38, LV_STYLE_PROP_EXT_DRAW, const void*, ptr)                                 \
    _F(bg_img_opa, BG_IMG_OPA, 39, 0, lv_opa_t, num)                                                         \
    _F(bg_img_recolor, BG_IMG_RECOLOR, 40, 0, lv_color_t, color)                                             \
    _F(bg_img_recolor_opa, BG_IMG_RECOLOR_OPA, 41, 0, lv_opa_t, num)                                         \
    _F(bg_img_tiled, BG_IMG_TILED, 42, 0, bool, num)                                                         \
    _F(border_color, BORDER_COLOR, 48, 0, lv_color_t, color)                                                 \
    _F(border_opa, BORDER_OPA, 49, 0, lv_opa_t, num)                                                         \
    _F(border_width, BORDER_WIDTH, 50, LV_STYLE_PROP_LAYOUT_REFR, lv_coord_t, num)                           \
    _F(border_side, BORDER_SIDE, 51, 0, lv_border_side_t, num)                                               \
    _F(border_post, BORDER_POST, 52, 0, bool, num)                                                           \
    _F(outline_width, OUTLINE_WIDTH, 58, LV_STYLE_PROP_EXT_DRAW, lv_coord_t, num)                            \
    _F(outline_color, OUTLINE_COLOR, 59, 0, lv_color_t, color)                                               \
    _F(outline_opa, OUTLINE_OPA, 60, LV_STYLE_PROP_EXT_DRAW, lv_opa_t, num)                                  \
    _F(outline_pad, OUTLINE_PAD, 61, LV_STYLE_PROP_EXT_DRAW, lv_coord_t, num)                                \
    _F(shadow_width, SHADOW_WIDTH, 64, LV_STYLE_PROP_EXT_DRAW, lv_coord_t, num)                              \
    _F(shadow_ofs_x, SHADOW_OFS_X, 65, LV_STYLE_PROP_EXT_DRAW, lv_coord_t, num)                              \
    _F(shadow_ofs_y, SHADOW_OFS_Y, 66, LV_STYLE_PROP_EXT_DRAW, lv_coord_t, num)                              \
    _F(shadow_spread, SHADOW_SPREAD, 67, LV_STYLE_PROP_EXT_DRAW, lv_coord_t, num)                            \
    _F(shadow_color, SHADOW_COLOR, 68, 0, lv_color_t, color)                                                 \
    _F(shadow_opa, SHADOW_OPA, 69, LV_STYLE_PROP_EXT_DRAW, lv_opa_t, num)                                    \
    _F(img_opa, IMG_OPA, 70, 0, lv_opa_t, num)                                                               \
    _F(img_recolor, IMG_RECOLOR, 71, 0, lv_color_t, color)                                                   \
    _F(img_recolor_opa, IMG_RECOLOR_OPA, 72, 0, lv_opa_t, num)                                               \
    _F(line_width, LINE_WIDTH, 73, LV_STYLE_PROP_EXT_DRAW, lv_coord_t, num)                                  \
    _F(line_dash_width, LINE_DASH_WIDTH, 74, 0, lv_coord_t, num)                                             \
    _F(line_dash_gap, LINE_DASH_GAP, 75, 0, lv_coord_t, num)                                                 \
    _F(line_rounded, LINE_ROUNDED, 76, 0, bool, num)                                                         \
    _F(line_color, LINE_COLOR, 77, 0, lv_color_t, color)                                                     \
    _F(line_opa, LINE_OPA, 78, 0, lv_opa_t, num)                                                             \
    _F(arc_width, ARC_WIDTH, 80, LV_STYLE_PROP_EXT_DRAW, lv_coord_t, num)                                    \
    _F(arc_rounded, ARC_ROUNDED, 81, 0, bool, num)                                                           \
    _F(arc_color, ARC_COLOR, 82, 0, lv_color_t, color)                                                       \
    _F(arc_opa, ARC_OPA, 83, 0, lv_opa_t, num)                                                               \
    _F(arc_img_src, ARC_IMG_SRC, 84, 0, const void*, ptr)                                                    \
    _F(text_color, TEXT_COLOR, 87, LV_STYLE_PROP_INHERIT, lv_color_t, color)                                 \
    _F(text_opa, TEXT_OPA, 88, LV_STYLE_PROP_INHERIT, lv_opa_t, num)                                         \
    _F(text_font, TEXT_FONT, 89, LV_STYLE_PROP_INHERIT | LV_STYLE_PROP_LAYOUT_REFR, const lv_font_t*, ptr)   \
    _F(text_letter_space, TEXT_LETTER_SPACE, 90, LV_STYLE_PROP_INHERIT | LV_STYLE_PROP_LAYOUT_REFR,          \
       lv_coord_t, num)                                                                                      \
    _F(text_line_space, TEXT_LINE_SPACE, 91, LV_STYLE_PROP_INHERIT | LV_STYLE_PROP_LAYOUT_REFR, lv_coord_t,  \
       num)                                                                                                  \
    _F(text_decor, TEXT_DECOR, 92, LV_STYLE_PROP_INHERIT, lv_text_decor_t, num)                              \
    _F(text_align, TEXT_ALIGN, 93, LV_STYLE_PROP_INHERIT | LV_STYLE_PROP_LAYOUT_REFR, lv_text_align_t, num)  \
    _F(radius, RADIUS, 96, 0, lv_coord_t, num)                                                               \
    _F(clip_corner, CLIP_CORNER, 97, 0, bool, num)                                                           \
    _F(opa, OPA, 98, LV_STYLE_PROP_INHERIT, lv_opa_t, num)                                                   \
    _F(color_filter_dsc, COLOR_FILTER_DSC, 99, 0, const void*, ptr)                                          \
    _F(color_filter_opa, COLOR_FILTER_OPA, 100, 0, lv_opa_t, num)                                            \
    _F(anim_time, ANIM_TIME, 101, 0, uint32_t, num)                                                          \
    _F(anim_speed, ANIM_SPEED, 102, 0, uint32_t, num)                                                        \
    _F(transition, TRANSITION, 103, 0, const void*, ptr)                                                     \
    _F(blend_mode, BLEND_MODE, 104, 0, lv_blend_mode_t, num)                                                 \
    _F(layout, LAYOUT, 105, LV_STYLE_PROP_LAYOUT_REFR, uint16_t, num)                                        \
    _F(base_dir, BASE_DIR, 106, LV_STYLE_PROP_INHERIT | LV_STYLE_PROP_LAYOUT_REFR, lv_base_dir_t, num)       \
    _F(flex_flow, FLEX_FLOW, 112, LV_STYLE_PROP_LAYOUT_REFR, lv_flex_flow_t, num)                            \
    _F(flex_main_place, FLEX_MAIN_PLACE, 113, LV_STYLE_PROP_LAYOUT_REFR, lv_flex_align_t, num)               \
    _F(flex_cross_place, FLEX_CROSS_PLACE, 114, LV_STYLE_PROP_LAYOUT_REFR, lv_flex_align_t, num)             \
    _F(flex_track_place, FLEX_TRACK_PLACE, 115, LV_STYLE_PROP_LAYOUT_REFR, lv_flex_align_t, num)             \
    _F(flex_grow, FLEX_GROW, 116, LV_STYLE_PROP_LAYOUT_REFR | LV_STYLE_PROP_PARENT_LAYOUT_REFR, uint8_t, num)

#define _LV_STYLE_PROP_ENUM(name, ID, num, flags, type, field) LV_STYLE_##ID = (num) | (flags),
typedef enum {
    LV_STYLE_PROP_INV = 0,
    LV_STYLE_PROP_LIST(_LV_STYLE_PROP_ENUM) _LV_STYLE_LAST_BUILT_IN_PROP = 120,
    LV_STYLE_PROP_ANY = 0xFFFF,
} _lv_style_prop_t;
#undef _LV_STYLE_PROP_ENUM
typedef uint16_t lv_style_prop_t;

typedef struct {
    lv_style_prop_t prop;
    lv_style_value_t value;
} lv_style_const_prop_t;

// A style: its property entries live on the toolkit heap.
typedef struct {
    lv_style_const_prop_t* props;
    uint16_t prop_cnt;
    uint16_t reserved;
} lv_style_t;

void lv_style_init(lv_style_t* style);
void lv_style_reset(lv_style_t* style);
void lv_style_set_prop(lv_style_t* style, lv_style_prop_t prop, lv_style_value_t value);
bool lv_style_remove_prop(lv_style_t* style, lv_style_prop_t prop);
// LV_RES_OK with the value when the style holds the property.
lv_res_t lv_style_get_prop(const lv_style_t* style, lv_style_prop_t prop, lv_style_value_t* value);
lv_style_value_t lv_style_prop_get_default(lv_style_prop_t prop);
bool lv_style_is_empty(const lv_style_t* style);

#define _LV_STYLE_SETTER(name, ID, num, flags, type, field)                                                  \
    inline void lv_style_set_##name(lv_style_t* style, type value) {                                         \
        lv_style_value_t v;                                                                                  \
        memset(&v, 0, sizeof v);                                                                             \
        v.field = _lv_style_to_##field(value);                                                               \
        lv_style_set_prop(style, LV_STYLE_##ID, v);                                                          \
    }
inline int32_t _lv_style_to_num(int32_t v) {
    return v;
}
inline lv_color_t _lv_style_to_color(lv_color_t v) {
    return v;
}
inline const void* _lv_style_to_ptr(const void* v) {
    return v;
}
LV_STYLE_PROP_LIST(_LV_STYLE_SETTER)
#undef _LV_STYLE_SETTER

inline void lv_style_set_pad_all(lv_style_t* s, lv_coord_t v) {
    lv_style_set_pad_left(s, v);
    lv_style_set_pad_right(s, v);
    lv_style_set_pad_top(s, v);
    lv_style_set_pad_bottom(s, v);
}
inline void lv_style_set_pad_hor(lv_style_t* s, lv_coord_t v) {
    lv_style_set_pad_left(s, v);
    lv_style_set_pad_right(s, v);
}
inline void lv_style_set_pad_ver(lv_style_t* s, lv_coord_t v) {
    lv_style_set_pad_top(s, v);
    lv_style_set_pad_bottom(s, v);
}
inline void lv_style_set_pad_gap(lv_style_t* s, lv_coord_t v) {
    lv_style_set_pad_row(s, v);
    lv_style_set_pad_column(s, v);
}
inline void lv_style_set_size(lv_style_t* s, lv_coord_t v) {
    lv_style_set_width(s, v);
    lv_style_set_height(s, v);
}
