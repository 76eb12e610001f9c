#include "thirdpart/lvgl/lv_lib_freetype/lv_ft_glue.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "toolkit/lv_freetype_cache.h"
#include "platform/sys_path.h"

namespace {
lv_ft_cache_set_t painter_set;
bool painter_open = false;

constexpr uint16_t kOpenFaces = 32;
lv_ft_info_t startup_info[kStartupFontCount];
std::string startup_paths[kStartupFontCount];
lv_style_t startup_styles[kStartupFontCount];
} // namespace

std::recursive_mutex& ft_painter_mutex() {
    static std::recursive_mutex m;
    return m;
}

void ft_painter_cache_close() {
    std::lock_guard<std::recursive_mutex> l(ft_painter_mutex());
    if (painter_open)
        _lv_ft_cache_set_close(&painter_set);
    painter_open = false;
}

bool get_glyph_dsc_cb_cache_custom(const lv_font_t* font, painter_glyph* rec, uint32_t letter, uint32_t) {
    if (!font) {
        std::printf("font is null \r");
        return false;
    }
    if (!rec) {
        std::printf("dsc_out is null \r");
        return false;
    }
    if (letter < 32) {
        rec->x = rec->y = rec->width = rec->rows = 0;
        rec->origin_x = rec->origin_y = rec->next_x = rec->next_y = 0;
        return true;
    }
    FTC_FaceID id = _lv_ft_font_face_id(font);
    if (!id) {
        std::printf("dsc is null \r");
        return false;
    }
    std::lock_guard<std::recursive_mutex> l(ft_painter_mutex());
    if (!painter_open) {
        if (!_lv_ft_cache_set_open(&painter_set, 0, 0, 0))
            return false;
        painter_open = true;
    }
    FT_Face face;
    FT_Error err;
    {
        std::lock_guard<std::mutex> fl(_lv_ft_face_mutex());
        err = FTC_Manager_LookupFace(painter_set.manager, id, &face);
    }
    if (err) {
        std::printf("error++++++++++++++++++++++++=%d\r\n", err);
        return false;
    }
    FT_Int cmap = face->charmap ? FT_Get_Charmap_Index(face->charmap) : 0;
    FT_UInt gi = FTC_CMapCache_Lookup(painter_set.cmap, id, cmap, letter);
    FTC_ImageTypeRec type;
    type.face_id = id;
    type.width = _lv_ft_font_size(font);
    type.height = type.width;
    type.flags = FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL;
    FTC_SBit sbit = nullptr;
    if (FTC_SBitCache_Lookup(painter_set.sbit, &type, gi, &sbit, nullptr)) {
        LV_LOG_ERROR("SBitCache_Lookup error");
        return false;
    }
    rec->x = rec->origin_x + sbit->left;
    rec->y = rec->origin_y - sbit->top;
    rec->width = sbit->width;
    rec->rows = sbit->height;
    rec->next_x = rec->origin_x + sbit->xadvance;
    rec->next_y = rec->origin_y + sbit->yadvance;
    rec->pitch = sbit->pitch;
    rec->advance_x = sbit->xadvance;
    rec->advance_y = sbit->yadvance;
    rec->bitmap = sbit->buffer;
    return true;
}

void font_style_init(lv_disp_t*) {
    // Every font (file, size and style) is a face of its own to the cache: room for the fonts
    // the screens use, so that drawing a text does not close one face and parse its file again
    // to open another (the library's default keeps two).
    lv_freetype_init(kOpenFaces, kOpenFaces, 0);
    for (int i = 0; i < kStartupFontCount; i++) {
        startup_paths[i] = osc::sys_path(kStartupFonts[i].file);
        lv_ft_info_t& info = startup_info[i];
        info.name = startup_paths[i].c_str();
        info.weight = kStartupFonts[i].size;
        info.style = kStartupFonts[i].style;
        info.font = nullptr;
        if (!lv_ft_font_init(&info)) {
            LV_LOG_ERROR("create failed.");
            info.font = nullptr;
        }
        lv_style_init(&startup_styles[i]);
        lv_style_set_text_font(&startup_styles[i], info.font);
        lv_style_set_text_color(&startup_styles[i], lv_color_hex(0xFFFFFF));
    }
}

lv_font_t* startup_font_get(int i) { return i >= 0 && i < kStartupFontCount ? startup_info[i].font : nullptr; }
lv_style_t* startup_font_style(int i) { return i >= 0 && i < kStartupFontCount ? &startup_styles[i] : nullptr; }
