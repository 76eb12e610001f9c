#pragma once
// Pictures in memory: a header word and the pixel data.
#include <cstdint>

#include "toolkit/lv_color.h"

enum {
    LV_IMG_CF_UNKNOWN = 0,
    LV_IMG_CF_RAW,
    LV_IMG_CF_RAW_ALPHA,
    LV_IMG_CF_RAW_CHROMA_KEYED,
    LV_IMG_CF_TRUE_COLOR,       // 4: the alpha byte is stored but not used
    LV_IMG_CF_TRUE_COLOR_ALPHA, // 5: per-pixel alpha
    LV_IMG_CF_TRUE_COLOR_CHROMA_KEYED,
    LV_IMG_CF_INDEXED_1BIT,
    LV_IMG_CF_INDEXED_2BIT,
    LV_IMG_CF_INDEXED_4BIT,
    LV_IMG_CF_INDEXED_8BIT,
    LV_IMG_CF_ALPHA_1BIT,
    LV_IMG_CF_ALPHA_2BIT,
    LV_IMG_CF_ALPHA_4BIT,
    LV_IMG_CF_ALPHA_8BIT,
};
typedef uint8_t lv_img_cf_t;

// The header word: cf in bits 0..4, three zero bits, two reserved bits, the width in bits
// 10..20 and the height in bits 21..31.
typedef struct {
    uint32_t cf : 5;
    uint32_t always_zero : 3;
    uint32_t reserved : 2;
    uint32_t w : 11;
    uint32_t h : 11;
} lv_img_header_t;

typedef struct {
    lv_img_header_t header;
    uint32_t data_size;
    const uint8_t* data;
} lv_img_dsc_t;

typedef enum {
    LV_IMG_SRC_VARIABLE,
    LV_IMG_SRC_FILE,
    LV_IMG_SRC_SYMBOL,
    LV_IMG_SRC_UNKNOWN,
} lv_img_src_t;

// A descriptor is VARIABLE (its first byte is below 0x20), a text starting with printable
// ASCII is FILE, a text starting at 0x80 or above is SYMBOL.
lv_img_src_t lv_img_src_get_type(const void* src);
