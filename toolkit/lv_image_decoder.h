#pragma once
// Picture sources resolved to pixels: version 8 descriptors, version 9 descriptors (told by
// their magic byte) and files, which the BMP decoder reads through the file system once and
// keeps until the cache entry is dropped.
#include "toolkit/lv_color.h"
#include "toolkit/lv_img_buf.h"

typedef enum {
    LV_COLOR_FORMAT_UNKNOWN = 0,
    LV_COLOR_FORMAT_RGB888 = 0x0F,
    LV_COLOR_FORMAT_ARGB8888 = 0x10,
    LV_COLOR_FORMAT_XRGB8888 = 0x11,
} lv_color_format_t;

#define LV_IMAGE_HEADER_MAGIC 0x19

typedef struct {
    uint32_t magic : 8; // LV_IMAGE_HEADER_MAGIC
    uint32_t cf : 8;
    uint32_t flags : 16;
    uint32_t w : 16;
    uint32_t h : 16;
    uint32_t stride : 16; // bytes per row; 0: w * 4
    uint32_t reserved_2 : 16;
} lv_image_header_t;

typedef struct {
    lv_image_header_t header;
    uint32_t data_size;
    const uint8_t* data;
    const void* reserved;
} lv_image_dsc_t;

// Pixels of a source: row y starts at px + y * stride (in pixels).
typedef struct {
    const lv_color_t* px;
    int32_t w;
    int32_t h;
    int32_t stride;
    bool has_alpha;
} tk_img_view_t;

// False when the source is unknown, undecodable or empty.
bool _tk_img_view(const void* src, tk_img_view_t* out);
// Forgets the decoded file (NULL: every file), so the next draw reads it again.
void lv_image_cache_drop(const void* src);
