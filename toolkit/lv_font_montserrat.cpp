#include "toolkit/lv_freetype.h"
#include "toolkit/lv_v9.h"

namespace {
bool no_glyph(const lv_font_t*, lv_font_glyph_dsc_t*, uint32_t, uint32_t) {
    return false;
}
const uint8_t* no_bitmap(const lv_font_t*, uint32_t) {
    return nullptr;
}
// Stands in when no font file can be opened: text takes no room and draws nothing.
const lv_font_t kEmptyFont = {no_glyph, no_bitmap, 1, 0, 0, 0, 0, nullptr, nullptr};
} // namespace

const lv_font_t* _lv_font_montserrat(uint16_t px) {
    const lv_font_t* f = _lv_ft_default_font_sized(px);
    return f ? f : &kEmptyFont;
}
