#pragma once
// A second FreeType cache set on the binding's face requester, for code that renders glyphs
// on other threads. The set has its own FreeType library: a library may not open faces on two
// threads at once, so each set opens its faces in its own.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H

#include "toolkit/lv_freetype.h"

typedef struct {
    FT_Library library;
    FTC_Manager manager;
    FTC_CMapCache cmap;
    FTC_SBitCache sbit;
} lv_ft_cache_set_t;

// Needs lv_freetype_init first; logs the binding's texts and releases what it made on failure.
bool _lv_ft_cache_set_open(lv_ft_cache_set_t* set, uint16_t max_faces, uint16_t max_sizes,
                           uint32_t max_bytes);
void _lv_ft_cache_set_close(lv_ft_cache_set_t* set);
// The face id and pixel size of a font made by lv_ft_font_init (NULL / 0 for other fonts).
FTC_FaceID _lv_ft_font_face_id(const lv_font_t* font);
uint16_t _lv_ft_font_size(const lv_font_t* font);
