#pragma once
// Drawing primitives, their descriptors, and the parts of objects handed to draw events.
#include "toolkit/lv_disp.h"
#include "toolkit/lv_font.h"
#include "toolkit/lv_img_buf.h"
#include "toolkit/lv_obj.h"
#include "toolkit/lv_txt.h"

#define LV_RADIUS_CIRCLE 0x7FFF
#define LV_LABEL_POS_LAST 0xFFFF
#define LV_DRAW_LABEL_NO_TXT_SEL (0xFFFF)

typedef struct {
    lv_coord_t radius;
    lv_blend_mode_t blend_mode;
    lv_color_t bg_color;
    lv_opa_t bg_opa;
    lv_color_t border_color;
    lv_coord_t border_width;
    lv_opa_t border_opa;
    uint8_t border_post : 1;
    lv_border_side_t border_side : 5;
    lv_color_t outline_color;
    lv_coord_t outline_width;
    lv_coord_t outline_pad;
    lv_opa_t outline_opa;
    const void* bg_img_src;
    lv_opa_t bg_img_opa;
    // A blurred copy of the shape under the object: width is the blur size, spread grows it.
    lv_color_t shadow_color;
    lv_coord_t shadow_width;
    lv_coord_t shadow_ofs_x;
    lv_coord_t shadow_ofs_y;
    lv_coord_t shadow_spread;
    lv_opa_t shadow_opa;
} lv_draw_rect_dsc_t;

typedef struct {
    const lv_font_t* font;
    uint32_t sel_start;
    uint32_t sel_end;
    lv_color_t color;
    lv_color_t sel_color;
    lv_color_t sel_bg_color;
    lv_coord_t line_space;
    lv_coord_t letter_space;
    lv_coord_t ofs_x;
    lv_coord_t ofs_y;
    lv_opa_t opa;
    lv_base_dir_t bidi_dir;
    lv_text_align_t align;
    lv_text_flag_t flag;
    lv_text_decor_t decor : 3;
    lv_blend_mode_t blend_mode : 3;
} lv_draw_label_dsc_t;

typedef struct {
    lv_color_t color;
    lv_coord_t width;
    lv_coord_t dash_width;
    lv_coord_t dash_gap;
    lv_opa_t opa;
    lv_blend_mode_t blend_mode : 2;
    uint8_t round_start : 1;
    uint8_t round_end : 1;
    uint8_t raw_end : 1;
} lv_draw_line_dsc_t;

typedef struct {
    lv_color_t color;
    lv_coord_t width;
    uint16_t start_angle; // filled by the drawing object; lv_draw_arc takes explicit angles
    uint16_t end_angle;
    const void* img_src;
    lv_opa_t opa;
    lv_blend_mode_t blend_mode : 2;
    uint8_t rounded : 1;
} lv_draw_arc_dsc_t;

typedef struct {
    int16_t angle; // 0.1 degree, about the pivot
    uint16_t zoom; // 256: no zoom (only 256 is drawn)
    lv_point_t pivot;
    lv_color_t recolor;
    lv_opa_t recolor_opa;
    lv_opa_t opa;
    lv_blend_mode_t blend_mode : 4;
    int32_t frame_id;
    uint8_t antialias : 1;
} lv_draw_img_dsc_t;

void lv_draw_rect_dsc_init(lv_draw_rect_dsc_t* dsc);
void lv_draw_label_dsc_init(lv_draw_label_dsc_t* dsc);
void lv_draw_line_dsc_init(lv_draw_line_dsc_t* dsc);
void lv_draw_arc_dsc_init(lv_draw_arc_dsc_t* dsc);
void lv_draw_img_dsc_init(lv_draw_img_dsc_t* dsc);

// The primitives draw into the current target (the draw buffer of the area being refreshed),
// clipped to `clip`.
void lv_draw_rect(const lv_area_t* coords, const lv_area_t* clip, const lv_draw_rect_dsc_t* dsc);
void lv_draw_label(const lv_area_t* coords, const lv_area_t* clip, const lv_draw_label_dsc_t* dsc,
                   const char* txt, void* hint);
void lv_draw_letter(const lv_point_t* pos_p, const lv_area_t* clip, const lv_font_t* font_p, uint32_t letter,
                    lv_color_t color, lv_opa_t opa, lv_blend_mode_t blend_mode);
void lv_draw_line(const lv_point_t* point1, const lv_point_t* point2, const lv_area_t* clip,
                  const lv_draw_line_dsc_t* dsc);
// A polyline of point_cnt points drawn as one shape (joints are not blended twice).
void lv_draw_polyline(const lv_point_t* points, uint32_t point_cnt, const lv_area_t* clip,
                      const lv_draw_line_dsc_t* dsc);
// Angles in degrees, 0 at the right, growing clockwise; radius is the outer radius.
void lv_draw_arc(lv_coord_t center_x, lv_coord_t center_y, uint16_t radius, uint16_t start_angle,
                 uint16_t end_angle, const lv_area_t* clip, const lv_draw_arc_dsc_t* dsc);
void lv_draw_img(const lv_area_t* coords, const lv_area_t* clip, const void* src,
                 const lv_draw_img_dsc_t* dsc);

// Where the primitives draw: a buffer holding the pixels of `area` (row length = its width).
typedef struct {
    lv_color_t* buf;
    lv_area_t area;
} tk_draw_target_t;
void tk_draw_set_target(const tk_draw_target_t* target);
const tk_draw_target_t* tk_draw_get_target(void);

// Constant-opacity image rows: unmasked rows of opacity 2..253 go through this blend
// (destination row, image row, output = destination row, count, opacity).
typedef void (*tk_img_row_blend_cb_t)(const lv_color_t* dest, const lv_color_t* img, lv_color_t* out,
                                      uint32_t count, lv_opa_t opa);
// NULL restores the built-in blend.
void tk_draw_set_img_row_blend(tk_img_row_blend_cb_t cb);

// Part descriptor of DRAW_PART_BEGIN / DRAW_PART_END: handlers may change the descriptors
// before the part is drawn.
typedef struct {
    const lv_area_t* clip_area;
    const struct _lv_obj_class_t* class_p;
    uint32_t type;
    lv_area_t* draw_area;
    lv_draw_rect_dsc_t* rect_dsc;
    lv_draw_label_dsc_t* label_dsc;
    lv_draw_line_dsc_t* line_dsc;
    lv_draw_img_dsc_t* img_dsc;
    lv_draw_arc_dsc_t* arc_dsc;
    const lv_point_t* p1;
    const lv_point_t* p2;
    char* text;
    uint32_t text_length;
    uint32_t part;
    uint32_t id;
    lv_coord_t radius;
    int32_t value;
    const void* sub_part_ptr;
} lv_obj_draw_part_dsc_t;

typedef enum {
    LV_OBJ_DRAW_PART_RECTANGLE,
    LV_OBJ_DRAW_PART_BORDER_POST,
    LV_OBJ_DRAW_PART_SCROLLBAR,
} lv_obj_draw_part_type_t;

void lv_obj_draw_dsc_init(lv_obj_draw_part_dsc_t* dsc, const lv_area_t* clip_area);
lv_obj_draw_part_dsc_t* lv_event_get_draw_part_dsc(lv_event_t* e);
// The clip area of DRAW_MAIN*, DRAW_POST* events.
const lv_area_t* lv_event_get_clip_area(lv_event_t* e);

// Descriptors filled from a part's styles (the object opacity included).
void lv_obj_init_draw_rect_dsc(lv_obj_t* obj, uint32_t part, lv_draw_rect_dsc_t* draw_dsc);
void lv_obj_init_draw_label_dsc(lv_obj_t* obj, uint32_t part, lv_draw_label_dsc_t* draw_dsc);
void lv_obj_init_draw_img_dsc(lv_obj_t* obj, uint32_t part, lv_draw_img_dsc_t* draw_dsc);
void lv_obj_init_draw_line_dsc(lv_obj_t* obj, uint32_t part, lv_draw_line_dsc_t* draw_dsc);
void lv_obj_init_draw_arc_dsc(lv_obj_t* obj, uint32_t part, lv_draw_arc_dsc_t* draw_dsc);
lv_coord_t lv_obj_calculate_ext_draw_size(lv_obj_t* obj, uint32_t part);

// Drawing of the base object (main part, scrollbars) and of a subtree.
void _lv_obj_draw_event(const lv_obj_class_t* class_p, lv_event_t* e);
void lv_obj_redraw(const lv_area_t* clip, lv_obj_t* obj);

// Refresh
void lv_disp_draw_buf_init(lv_disp_draw_buf_t* draw_buf, void* buf1, void* buf2, uint32_t size_in_px_cnt);
void lv_disp_flush_ready(lv_disp_drv_t* disp_drv);
bool lv_disp_flush_is_last(lv_disp_drv_t* disp_drv);
// Refreshes disp now (NULL: every display).
void lv_refr_now(struct _lv_disp_t* disp);
void _lv_refr_init(void);
