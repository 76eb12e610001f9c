#pragma once
// The fonts of the text painter: kel_draw_font_manager for wide text and glyph drawing,
// kel_draw_font for measuring byte strings. Glyphs come from the painter's own FreeType
// cache; callers that blend a glyph hold ft_painter_mutex() from get_glyph to the blend.
#include <cstdint>

#include "runtime_utils/Singleton_template.h"
#include "thirdpart/lvgl/lv_lib_freetype/lv_ft_glue.h"
#include "toolkit/lvgl.h"

class kel_draw_font_base {
public:
    virtual ~kel_draw_font_base() = default;
    // The system font at that size (made through the label font manager).
    void set_size(int16_t s);
    int16_t get_size() const { return size; }
    int char_width(uint32_t c);
    // Sum of advances up to the end, the first '\n' or the first '\r'.
    int text_width(const wchar_t* text);
    int text_width_bytes(const char* text);
    bool get_glyph(uint32_t c, painter_glyph* rec);

    int16_t size = 0;
    const lv_font_t* font = nullptr;
};

class kel_draw_font_manager : public kel_draw_font_base, public Singleton_template<kel_draw_font_manager> {
public:
    // Size 16 of the system font; one step of the UI start-up.
    static void init();

private:
    friend class Singleton_template<kel_draw_font_manager>;
    kel_draw_font_manager() = default;
};

class kel_draw_font : public kel_draw_font_base, public Singleton_template<kel_draw_font> {
private:
    friend class Singleton_template<kel_draw_font>;
    kel_draw_font() = default;
};
