#include "toolkit/lv_font_default.h"

#include "toolkit/lv_freetype.h"

namespace {
lv_font_default_provider_t g_provider = nullptr;
}

void lv_font_set_default_provider(lv_font_default_provider_t provider) {
    g_provider = provider;
}
const struct _lv_font_t* lv_font_get_default(void) {
    return g_provider ? g_provider() : _lv_ft_default_font();
}
