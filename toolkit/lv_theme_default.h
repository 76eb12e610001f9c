#pragma once
// The default light theme: the look of every widget that callers do not restyle.
#include "toolkit/lv_theme.h"

lv_theme_t* lv_theme_default_init(struct _lv_disp_t* disp, lv_color_t color_primary,
                                  lv_color_t color_secondary, bool dark, const lv_font_t* font);
lv_theme_t* lv_theme_default_get(void);
bool lv_theme_default_is_inited(void);
