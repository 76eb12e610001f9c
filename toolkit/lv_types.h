#pragma once
// Basic value types of the toolkit: results, coordinates, areas, colours and opacities.
#include <cstdbool>
#include <cstddef>
#include <cstdint>
#include <cstring>

#define LVGL_VERSION_MAJOR 8
#define LVGL_VERSION_MINOR 1
#define LVGL_VERSION_PATCH 0

enum {
    LV_RES_INV = 0, // the object was deleted while the event was handled
    LV_RES_OK,
};
typedef uint8_t lv_res_t;

typedef int16_t lv_coord_t;
typedef uint32_t lv_uintptr_t;

#define LV_ABS(x) ((x) > 0 ? (x) : (-(x)))
#define LV_MIN(a, b) ((a) < (b) ? (a) : (b))
#define LV_MAX(a, b) ((a) > (b) ? (a) : (b))
#define LV_CLAMP(min, val, max) (LV_MAX(min, (LV_MIN(val, max))))
#define LV_UNUSED(x) ((void)x)

// Coordinates carry "special" values (percentages, content size) in bits 13..14.
#define _LV_COORD_TYPE_SHIFT (13U)
#define _LV_COORD_TYPE_MASK (3 << _LV_COORD_TYPE_SHIFT)
#define _LV_COORD_TYPE_PX (0 << _LV_COORD_TYPE_SHIFT)
#define _LV_COORD_TYPE_SPEC (1 << _LV_COORD_TYPE_SHIFT)
#define _LV_COORD_PLAIN(x) ((x) & (~_LV_COORD_TYPE_MASK))
#define LV_COORD_IS_PX(x)                                                                                    \
    ((((x)&_LV_COORD_TYPE_MASK) == _LV_COORD_TYPE_PX) || (((x)&_LV_COORD_TYPE_MASK) == _LV_COORD_TYPE_MASK))
#define LV_COORD_IS_SPEC(x) ((((x)&_LV_COORD_TYPE_MASK) == _LV_COORD_TYPE_SPEC))
#define LV_COORD_SET_SPEC(x) ((lv_coord_t)((x) | _LV_COORD_TYPE_SPEC))
#define LV_COORD_MAX ((lv_coord_t)((uint32_t)((uint32_t)1 << _LV_COORD_TYPE_SHIFT) - 1))
#define LV_COORD_MIN (-LV_COORD_MAX)

#define LV_PCT(x) ((x) < 0 ? LV_COORD_SET_SPEC(1000 - (x)) : LV_COORD_SET_SPEC(x))
#define LV_COORD_IS_PCT(x) ((LV_COORD_IS_SPEC(x) && _LV_COORD_PLAIN(x) <= 2000))
#define LV_COORD_GET_PCT(x) (_LV_COORD_PLAIN(x) > 1000 ? 1000 - _LV_COORD_PLAIN(x) : _LV_COORD_PLAIN(x))
#define LV_SIZE_CONTENT LV_COORD_SET_SPEC(2001)

#define LV_DPI_DEF 130
#define LV_DPX(n) (lv_coord_t)((n) == 0 ? 0 : LV_MAX(((LV_DPI_DEF * (n) + 80) / 160), 1))

typedef struct {
    lv_coord_t x;
    lv_coord_t y;
} lv_point_t;

typedef struct {
    lv_coord_t x1;
    lv_coord_t y1;
    lv_coord_t x2;
    lv_coord_t y2;
} lv_area_t;

enum {
    LV_DIR_NONE = 0x00,
    LV_DIR_LEFT = (1 << 0),
    LV_DIR_RIGHT = (1 << 1),
    LV_DIR_TOP = (1 << 2),
    LV_DIR_BOTTOM = (1 << 3),
    LV_DIR_HOR = LV_DIR_LEFT | LV_DIR_RIGHT,
    LV_DIR_VER = LV_DIR_TOP | LV_DIR_BOTTOM,
    LV_DIR_ALL = LV_DIR_HOR | LV_DIR_VER,
};
typedef uint8_t lv_dir_t;

enum {
    LV_ALIGN_DEFAULT = 0,
    LV_ALIGN_TOP_LEFT,
    LV_ALIGN_TOP_MID,
    LV_ALIGN_TOP_RIGHT,
    LV_ALIGN_BOTTOM_LEFT,
    LV_ALIGN_BOTTOM_MID,
    LV_ALIGN_BOTTOM_RIGHT,
    LV_ALIGN_LEFT_MID,
    LV_ALIGN_RIGHT_MID,
    LV_ALIGN_CENTER,
    LV_ALIGN_OUT_TOP_LEFT,
    LV_ALIGN_OUT_TOP_MID,
    LV_ALIGN_OUT_TOP_RIGHT,
    LV_ALIGN_OUT_BOTTOM_LEFT,
    LV_ALIGN_OUT_BOTTOM_MID,
    LV_ALIGN_OUT_BOTTOM_RIGHT,
    LV_ALIGN_OUT_LEFT_TOP,
    LV_ALIGN_OUT_LEFT_MID,
    LV_ALIGN_OUT_LEFT_BOTTOM,
    LV_ALIGN_OUT_RIGHT_TOP,
    LV_ALIGN_OUT_RIGHT_MID,
    LV_ALIGN_OUT_RIGHT_BOTTOM,
};
typedef uint8_t lv_align_t;

typedef enum {
    LV_ANIM_OFF,
    LV_ANIM_ON,
} lv_anim_enable_t;

// Area helpers.
void lv_area_set(lv_area_t* area_p, lv_coord_t x1, lv_coord_t y1, lv_coord_t x2, lv_coord_t y2);
inline lv_coord_t lv_area_get_width(const lv_area_t* a) {
    return (lv_coord_t)(a->x2 - a->x1 + 1);
}
inline lv_coord_t lv_area_get_height(const lv_area_t* a) {
    return (lv_coord_t)(a->y2 - a->y1 + 1);
}
inline void lv_area_copy(lv_area_t* dest, const lv_area_t* src) {
    *dest = *src;
}
uint32_t lv_area_get_size(const lv_area_t* area_p);
bool _lv_area_intersect(lv_area_t* res_p, const lv_area_t* a1_p, const lv_area_t* a2_p);
void _lv_area_join(lv_area_t* a_res_p, const lv_area_t* a1_p, const lv_area_t* a2_p);
bool _lv_area_is_point_on(const lv_area_t* a_p, const lv_point_t* p_p, lv_coord_t radius);
bool _lv_area_is_on(const lv_area_t* a1_p, const lv_area_t* a2_p);
bool _lv_area_is_in(const lv_area_t* ain_p, const lv_area_t* aholder_p, lv_coord_t radius);
void lv_area_move(lv_area_t* area, lv_coord_t x_ofs, lv_coord_t y_ofs);

// Maps a value of one range onto another, clamped to the output range.
int32_t lv_map(int32_t x, int32_t min_in, int32_t max_in, int32_t min_out, int32_t max_out);
