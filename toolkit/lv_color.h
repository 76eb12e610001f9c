#pragma once
// 32-bit colours (bytes B, G, R, A in memory), opacities and the palette.
#include "toolkit/lv_types.h"

enum {
    LV_OPA_TRANSP = 0,
    LV_OPA_0 = 0,
    LV_OPA_10 = 25,
    LV_OPA_20 = 51,
    LV_OPA_30 = 76,
    LV_OPA_40 = 102,
    LV_OPA_50 = 127,
    LV_OPA_60 = 153,
    LV_OPA_70 = 178,
    LV_OPA_80 = 204,
    LV_OPA_90 = 229,
    LV_OPA_100 = 255,
    LV_OPA_COVER = 255,
};
typedef uint8_t lv_opa_t;

#define LV_OPA_MIN 2   // below this nothing is drawn
#define LV_OPA_MAX 253 // above this the draw covers

#define LV_COLOR_DEPTH 32

typedef union {
    struct {
        uint8_t blue;
        uint8_t green;
        uint8_t red;
        uint8_t alpha;
    } ch;
    uint32_t full;
} lv_color32_t;
typedef lv_color32_t lv_color_t;

inline lv_color_t lv_color_make(uint8_t r, uint8_t g, uint8_t b) {
    lv_color_t c;
    c.ch.red = r;
    c.ch.green = g;
    c.ch.blue = b;
    c.ch.alpha = 0xFF;
    return c;
}
inline lv_color_t lv_color_hex(uint32_t c) {
    return lv_color_make((uint8_t)((c >> 16) & 0xFF), (uint8_t)((c >> 8) & 0xFF), (uint8_t)(c & 0xFF));
}
inline lv_color_t lv_color_hex3(uint32_t c) {
    return lv_color_make((uint8_t)(((c >> 4) & 0xF0) | ((c >> 8) & 0xF)),
                         (uint8_t)((c & 0xF0) | ((c & 0xF0) >> 4)), (uint8_t)((c & 0xF) | ((c & 0xF) << 4)));
}
inline uint32_t lv_color_to32(lv_color_t c) {
    return c.full;
}
inline lv_color_t lv_color_white() {
    return lv_color_make(0xFF, 0xFF, 0xFF);
}
inline lv_color_t lv_color_black() {
    return lv_color_make(0x00, 0x00, 0x00);
}
inline uint8_t lv_color_brightness(lv_color_t c) {
    return (uint8_t)((c.ch.red * 2 + c.ch.green * 5 + c.ch.blue) >> 3);
}
// Mixes c1 over c2 with ratio mix (255: all c1).
inline lv_color_t lv_color_mix(lv_color_t c1, lv_color_t c2, uint8_t mix) {
    lv_color_t ret;
    ret.ch.red = (uint8_t)(((uint32_t)c1.ch.red * mix + (uint32_t)c2.ch.red * (255 - mix) + 128) / 255);
    ret.ch.green = (uint8_t)(((uint32_t)c1.ch.green * mix + (uint32_t)c2.ch.green * (255 - mix) + 128) / 255);
    ret.ch.blue = (uint8_t)(((uint32_t)c1.ch.blue * mix + (uint32_t)c2.ch.blue * (255 - mix) + 128) / 255);
    ret.ch.alpha = 0xFF;
    return ret;
}
inline bool lv_color_eq(lv_color_t a, lv_color_t b) {
    return a.full == b.full;
}

typedef enum {
    LV_PALETTE_RED,
    LV_PALETTE_PINK,
    LV_PALETTE_PURPLE,
    LV_PALETTE_DEEP_PURPLE,
    LV_PALETTE_INDIGO,
    LV_PALETTE_BLUE,
    LV_PALETTE_LIGHT_BLUE,
    LV_PALETTE_CYAN,
    LV_PALETTE_TEAL,
    LV_PALETTE_GREEN,
    LV_PALETTE_LIGHT_GREEN,
    LV_PALETTE_LIME,
    LV_PALETTE_YELLOW,
    LV_PALETTE_AMBER,
    LV_PALETTE_ORANGE,
    LV_PALETTE_DEEP_ORANGE,
    LV_PALETTE_BROWN,
    LV_PALETTE_BLUE_GREY,
    LV_PALETTE_GREY,
    _LV_PALETTE_LAST,
    LV_PALETTE_NONE = 0xff,
} lv_palette_t;

lv_color_t lv_palette_main(lv_palette_t p);
lv_color_t lv_palette_lighten(lv_palette_t p, uint8_t lvl); // lvl 1..5
lv_color_t lv_palette_darken(lv_palette_t p, uint8_t lvl);  // lvl 1..4

typedef struct {
    uint16_t h; // 0..359
    uint8_t s;  // 0..100
    uint8_t v;  // 0..100
} lv_color_hsv_t;

lv_color_t lv_color_hsv_to_rgb(uint16_t h, uint8_t s, uint8_t v);
lv_color_hsv_t lv_color_rgb_to_hsv(uint8_t r8, uint8_t g8, uint8_t b8);
lv_color_hsv_t lv_color_to_hsv(lv_color_t color);
