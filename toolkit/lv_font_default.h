#pragma once
// The font that text takes when no style names one.
struct _lv_font_t;

// Hook through which the font module supplies the default font; until one is installed
// the default font is null.
typedef const struct _lv_font_t* (*lv_font_default_provider_t)(void);
void lv_font_set_default_provider(lv_font_default_provider_t provider);
const struct _lv_font_t* lv_font_get_default(void);
#define LV_FONT_DEFAULT lv_font_get_default()
