#include "usr_lib/draw/kel_draw_font_manager.h"

#include <cstdio>
#include <mutex>

#include "data/lvgl_interface/kasv_font_manager.h"

void kel_draw_font_base::set_size(int16_t s) {
    size = s;
    font = kasv_font_manager::instance().get_font(kSystemFontFile, (uint16_t)s, 0);
}

bool kel_draw_font_base::get_glyph(uint32_t c, painter_glyph* rec) {
    if (!font) {
        std::printf("font is null \r");
        return false;
    }
    return get_glyph_dsc_cb_cache_custom(font, rec, c, 0);
}

int kel_draw_font_base::char_width(uint32_t c) {
    std::lock_guard<std::recursive_mutex> l(ft_painter_mutex());
    painter_glyph g{};
    return get_glyph(c, &g) ? g.advance_x : 0;
}

int kel_draw_font_base::text_width(const wchar_t* text) {
    int w = 0;
    for (const wchar_t* p = text; p && *p && *p != L'\n' && *p != L'\r'; p++)
        w += char_width((uint32_t)*p);
    return w;
}

int kel_draw_font_base::text_width_bytes(const char* text) {
    int w = 0;
    for (const char* p = text; p && *p && *p != '\n' && *p != '\r'; p++)
        w += char_width((uint8_t)*p);
    return w;
}

void kel_draw_font_manager::init() { instance().set_size(16); }
