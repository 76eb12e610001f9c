#pragma once
// Fonts: glyph descriptors and 8-bit coverage bitmaps supplied by callbacks.
#include <cstdint>

#include "toolkit/lv_font_default.h"
#include "toolkit/lv_types.h"

typedef struct {
    uint16_t adv_w; // advance in pixels
    uint16_t box_w;
    uint16_t box_h;
    int16_t ofs_x;
    int16_t ofs_y;
    uint8_t bpp;
} lv_font_glyph_dsc_t;

enum {
    LV_FONT_SUBPX_NONE,
    LV_FONT_SUBPX_HOR,
    LV_FONT_SUBPX_VER,
    LV_FONT_SUBPX_BOTH,
};
typedef uint8_t lv_font_subpx_t;

// The renderer asks for a letter's bitmap right after that letter's descriptor, with no other
// look-up in between, so a font may answer the bitmap call from its last look-up.
typedef struct _lv_font_t {
    bool (*get_glyph_dsc)(const struct _lv_font_t*, lv_font_glyph_dsc_t*, uint32_t letter,
                          uint32_t letter_next);
    const uint8_t* (*get_glyph_bitmap)(const struct _lv_font_t*, uint32_t);
    lv_coord_t line_height;
    lv_coord_t base_line; // distance of the base line from the bottom of the line
    uint8_t subpx : 2;
    int8_t underline_position;
    int8_t underline_thickness;
    const void* dsc;
    void* user_data;
} lv_font_t;

bool lv_font_get_glyph_dsc(const lv_font_t* font_p, lv_font_glyph_dsc_t* dsc_out, uint32_t letter,
                           uint32_t letter_next);
const uint8_t* lv_font_get_glyph_bitmap(const lv_font_t* font_p, uint32_t letter);
uint16_t lv_font_get_glyph_width(const lv_font_t* font, uint32_t letter, uint32_t letter_next);
inline lv_coord_t lv_font_get_line_height(const lv_font_t* font_p) {
    return font_p ? font_p->line_height : 0;
}
