#pragma once
// The FreeType glue of the instrument: the start-up font set and the glyph callback of the
// text painter, which looks glyphs up in a cache set of its own so that it can run on the
// display and storage threads while the toolkit renders on the UI thread.
#include <cstdint>
#include <mutex>

#include "toolkit/lvgl.h"

// One glyph for the text painter. bitmap belongs to the painter's cache and stays valid while
// the caller holds ft_painter_mutex().
struct painter_glyph {
    int32_t x, y;         // top-left of the bitmap: origin x + left, origin y - top
    int32_t width, rows;  // one alpha byte per pixel, rows of width bytes
    int32_t origin_x, origin_y; // pen position (origin y is the baseline), set by the caller
    int32_t next_x, next_y;
    int32_t pitch;
    int32_t advance_x, advance_y;
    const uint8_t* bitmap;
};

// Serialises every use of the painter's cache set. A painter holds it from the glyph lookup
// until the glyph is blended (the cache may reuse the bitmap at the next lookup).
std::recursive_mutex& ft_painter_mutex();

// Fills rec for letter from the painter's cache set (opened on first use); false on failure.
bool get_glyph_dsc_cb_cache_custom(const lv_font_t* font, painter_glyph* rec, uint32_t letter, uint32_t next);

// One row of the start-up font set.
struct startup_font {
    const char* file; // instrument path
    uint16_t size;
    uint16_t style;
};
inline constexpr startup_font kStartupFonts[] = {
    {"/run/media/mmcblk0p7/oscillograph/HarmonyOS_Sans_SC/HarmonyOS_Sans_SC_Regular.ttf", 12, 0},
    {"/run/media/mmcblk0p7/oscillograph/HarmonyOS_Sans_SC/HarmonyOS_Sans_SC_Regular.ttf", 14, 0},
    {"/run/media/mmcblk0p7/oscillograph/HarmonyOS_Sans_SC/HarmonyOS_Sans_SC_Regular.ttf", 15, 0},
    {"/run/media/mmcblk0p7/oscillograph/HarmonyOS_Sans_SC/HarmonyOS_Sans_SC_Regular.ttf", 16, 0},
    {"/run/media/mmcblk0p7/oscillograph/HarmonyOS_Sans_SC/HarmonyOS_Sans_SC_Regular.ttf", 18, 0},
    {"/run/media/mmcblk0p7/oscillograph/HarmonyOS_Sans_SC/HarmonyOS_Sans_SC_Regular.ttf", 20, 0},
    {"/run/media/mmcblk0p7/oscillograph/HarmonyOS_Sans_SC/HarmonyOS_Sans_SC_Regular.ttf", 40, 0},
    {"/run/media/mmcblk0p7/oscillograph/HarmonyOS_Sans_SC/HarmonyOS_Sans_SC_Bold.ttf", 16, FT_FONT_STYLE_BOLD},
    {"/run/media/mmcblk0p7/oscillograph/open_24_display_st/Open_24_Display_St.ttf", 80, 0},
    {"/run/media/mmcblk0p7/oscillograph/seven_segment/Seven Segment.ttf", 30, 0},
};
inline constexpr int kStartupFontCount = sizeof kStartupFonts / sizeof kStartupFonts[0];

// Initialises the binding and makes the start-up set, each with a style of white text in
// that font; a font that cannot be made logs "create failed." and the rest still load.
void font_style_init(lv_disp_t* disp);
// The start-up font i (null when it failed) and its style.
lv_font_t* startup_font_get(int i);
lv_style_t* startup_font_style(int i);
// Drops the painter's cache set (tests that restart the toolkit).
void ft_painter_cache_close();
