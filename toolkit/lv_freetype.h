#pragma once
// TrueType fonts through FreeType's cache manager (character-map and small-bitmap caches,
// glyphs rendered to 8-bit coverage).
#include <mutex>

#include "toolkit/lv_font.h"

typedef enum {
    FT_FONT_STYLE_NORMAL = 0,
    FT_FONT_STYLE_ITALIC = 1 << 0,
    FT_FONT_STYLE_BOLD = 1 << 1, // stored: the bold look comes from a bold file
} LV_FT_FONT_STYLE;

typedef struct {
    const char* name; // font file path
    lv_font_t* font;  // the created font
    uint16_t weight;  // pixel size
    uint16_t style;
} lv_ft_info_t;

// 0 for a limit selects FreeType's default. A second call does nothing and succeeds.
bool lv_freetype_init(uint16_t max_faces, uint16_t max_sizes, uint32_t max_bytes);
void lv_freetype_destroy(void);
bool lv_ft_font_init(lv_ft_info_t* info);
void lv_ft_font_destroy(lv_font_t* font);

// The location of the default font (DejaVu Sans, 14 px, made on first use).
void tk_font_set_default_path(const char* path);
// The default font, created through the binding on first use (NULL when it cannot be made).
const lv_font_t* _lv_ft_default_font(void);
// The default face at another pixel size (made on first use, NULL when it cannot be made).
const lv_font_t* _lv_ft_default_font_sized(uint16_t px);

// Pieces reusable by a second cache set: faces are opened by the shared requester on the first
// library, under this mutex.
std::mutex& _lv_ft_face_mutex();
void* _lv_ft_first_library();
