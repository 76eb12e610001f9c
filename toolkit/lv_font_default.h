#pragma once
// The font that text takes when no style names one.
struct _lv_font_t;

// Replaces the default font (NULL: DejaVu Sans 14 px through the FreeType binding).
typedef const struct _lv_font_t* (*lv_font_default_provider_t)(void);
void lv_font_set_default_provider(lv_font_default_provider_t provider);
const struct _lv_font_t* lv_font_get_default(void);
#define LV_FONT_DEFAULT lv_font_get_default()
