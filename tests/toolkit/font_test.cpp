// The FreeType binding, text measuring and text drawing.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "toolkit/lv_freetype_cache.h"
#include "tests/toolkit/render_fixture.h"

namespace osc::test {
namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

using FontTest = RenderTest;

lv_font_t* make_font(const char* path, uint16_t size) {
    lv_ft_info_t info;
    info.name = path;
    info.weight = size;
    info.style = FT_FONT_STYLE_NORMAL;
    info.font = nullptr;
    return lv_ft_font_init(&info) ? info.font : nullptr;
}

TEST_F(FontTest, LineHeightAndBaseLineFollowSizeMetrics) {
    FT_Library lib;
    FT_Face face;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    ASSERT_EQ(FT_New_Face(lib, kDejaVu, 0, &face), 0);
    for (uint16_t size : {14, 16, 18}) {
        FT_Set_Pixel_Sizes(face, size, size);
        lv_font_t* f = make_font(kDejaVu, size);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->line_height, face->size->metrics.height / 64) << size;
        EXPECT_EQ(f->base_line, -(face->size->metrics.descender / 64)) << size;
        EXPECT_GE(f->underline_thickness, 1);
        lv_ft_font_destroy(f);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

// The fonts of one file share its face: more sizes than the cache keeps, a file that cannot
// be opened meanwhile, and fonts of the file destroyed while others stay in use.
TEST_F(FontTest, FontsOfOneFileShareItsFace) {
    std::vector<lv_font_t*> fonts;
    for (uint16_t size = 8; size < 88; ++size) {
        fonts.push_back(make_font(kDejaVu, size));
        ASSERT_NE(fonts.back(), nullptr) << size;
    }
    EXPECT_EQ(_lv_ft_font_face_id(fonts.front()), _lv_ft_font_face_id(fonts.back()));
    EXPECT_EQ(make_font("/nonexistent/font.ttf", 16), nullptr);
    const lv_coord_t width10 = lv_txt_get_width("abc", 3, fonts[2], 0, LV_TEXT_FLAG_NONE);
    for (size_t i = 0; i < fonts.size(); ++i)
        if (i != 2 && i != 40)
            lv_ft_font_destroy(fonts[i]);
    EXPECT_EQ(lv_txt_get_width("abc", 3, fonts[2], 0, LV_TEXT_FLAG_NONE), width10);
    lv_font_t* again = make_font(kDejaVu, 10);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(lv_txt_get_width("abc", 3, again, 0, LV_TEXT_FLAG_NONE), width10);
    lv_font_glyph_dsc_t g;
    EXPECT_TRUE(lv_font_get_glyph_dsc(fonts[40], &g, 'A', 0));
    EXPECT_GT(g.box_h, 0);
    for (lv_font_t* f : {fonts[2], fonts[40], again})
        lv_ft_font_destroy(f);
}

TEST_F(FontTest, ControlLettersAreEmptyMissingLettersUseGlyphZero) {
    lv_font_t* f = make_font(kDejaVu, 16);
    ASSERT_NE(f, nullptr);
    lv_font_glyph_dsc_t g;
    EXPECT_TRUE(lv_font_get_glyph_dsc(f, &g, 0x0A, 0));
    EXPECT_EQ(g.adv_w, 0);
    EXPECT_EQ(g.box_w, 0);
    EXPECT_EQ(g.bpp, 0);
    lv_font_glyph_dsc_t missing, other_missing, a;
    EXPECT_TRUE(lv_font_get_glyph_dsc(f, &missing, 0x4E2D, 0)); // not in DejaVu Sans
    EXPECT_TRUE(lv_font_get_glyph_dsc(f, &other_missing, 0xE000, 0));
    EXPECT_TRUE(lv_font_get_glyph_dsc(f, &a, 'A', 0));
    EXPECT_GT(missing.box_w, 0);
    EXPECT_EQ(missing.box_w, other_missing.box_w);
    EXPECT_EQ(missing.box_h, other_missing.box_h);
    EXPECT_EQ(missing.adv_w, other_missing.adv_w);
    EXPECT_EQ(a.bpp, 8);
    lv_ft_font_destroy(f);
}

TEST_F(FontTest, TextWidthGrowsWithSizeAndLetterSpace) {
    lv_font_t* f14 = make_font(kDejaVu, 14);
    lv_font_t* f18 = make_font(kDejaVu, 18);
    ASSERT_TRUE(f14 && f18);
    lv_coord_t w14 = lv_txt_get_width("abc", 3, f14, 0, LV_TEXT_FLAG_NONE);
    lv_coord_t w18 = lv_txt_get_width("abc", 3, f18, 0, LV_TEXT_FLAG_NONE);
    lv_coord_t w14s = lv_txt_get_width("abc", 3, f14, 4, LV_TEXT_FLAG_NONE);
    EXPECT_GT(w14, 0);
    EXPECT_GT(w18, w14);
    EXPECT_EQ(w14s, w14 + 2 * 4); // letter space between letters, none after the last
    lv_point_t size;
    lv_txt_get_size(&size, "abc\nabcabc", f14, 0, 5, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
    EXPECT_EQ(size.y, 2 * f14->line_height + 5);
    EXPECT_EQ(size.x, lv_txt_get_width("abcabc", 6, f14, 0, LV_TEXT_FLAG_NONE));
    lv_ft_font_destroy(f14);
    lv_ft_font_destroy(f18);
}

TEST_F(FontTest, MissingFileFailsWithTheLoggedReasons) {
    static std::string logged;
    logged.clear();
    lv_log_register_print_cb([](const char* s) { logged += s; });
    EXPECT_EQ(make_font("/nonexistent/font.ttf", 16), nullptr);
    lv_log_register_print_cb(nullptr);
    EXPECT_NE(logged.find("FT_New_Face error"), std::string::npos);
    EXPECT_NE(logged.find("Failed to LookupSize"), std::string::npos);
}

TEST_F(FontTest, MixedRunDrawsInBothFaces) {
    lv_font_t* dv = make_font(kDejaVu, 18);
    lv_font_t* mh = make_font(kMicroHei, 18);
    ASSERT_TRUE(dv && mh);
    static lv_font_t* fonts[2];
    fonts[0] = dv;
    fonts[1] = mh;
    const char* run = "Ωµ°中";
    lv_obj_add_event_cb(
        scr_,
        [](lv_event_t* e) {
            lv_draw_label_dsc_t t;
            lv_draw_label_dsc_init(&t);
            for (int k = 0; k < 2; k++) {
                t.font = fonts[k];
                lv_area_t a = {0, (lv_coord_t)(k * 40), 199, (lv_coord_t)(k * 40 + 30)};
                lv_draw_label(&a, lv_event_get_clip_area(e), &t, "Ωµ°中", nullptr);
            }
        },
        LV_EVENT_DRAW_MAIN_END, nullptr);
    refresh();
    for (int k = 0; k < 2; k++) {
        // Every letter leaves ink in its own advance.
        uint32_t i = 0;
        int x = 0;
        while (run[i]) {
            uint32_t letter = _lv_txt_encoded_next(run, &i);
            int adv = lv_font_get_glyph_width(fonts[k], letter, 0);
            ASSERT_GT(adv, 0);
            EXPECT_GT(ink((lv_coord_t)x, (lv_coord_t)(k * 40), (lv_coord_t)(x + adv - 1),
                          (lv_coord_t)(k * 40 + 30)),
                      3)
                << "face " << k << " letter " << letter;
            x += adv;
        }
    }
    lv_obj_remove_event_cb(scr_, nullptr);
    lv_ft_font_destroy(dv);
    lv_ft_font_destroy(mh);
}

// A font whose bitmap call answers from its last descriptor look-up, ignoring the letter.
uint32_t g_last_letter = 0;
const uint8_t kFull[4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
const uint8_t kLeft[4 * 4] = {255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0};

bool last_dsc(const lv_font_t*, lv_font_glyph_dsc_t* d, uint32_t letter, uint32_t) {
    g_last_letter = letter;
    d->adv_w = 5;
    d->box_w = 4;
    d->box_h = 4;
    d->ofs_x = 0;
    d->ofs_y = 0;
    d->bpp = 8;
    return true;
}
const uint8_t* last_bitmap(const lv_font_t*, uint32_t) {
    return g_last_letter == 'A' ? kFull : kLeft;
}

TEST_F(FontTest, BitmapIsAskedRightAfterItsDescriptor) {
    static lv_font_t font;
    memset(&font, 0, sizeof font);
    font.get_glyph_dsc = last_dsc;
    font.get_glyph_bitmap = last_bitmap;
    font.line_height = 4;
    font.base_line = 0;
    lv_obj_add_event_cb(
        scr_,
        [](lv_event_t* e) {
            lv_draw_label_dsc_t t;
            lv_draw_label_dsc_init(&t);
            t.font = &font;
            lv_area_t a = {10, 10, 100, 20};
            lv_draw_label(&a, lv_event_get_clip_area(e), &t, "AB", nullptr);
        },
        LV_EVENT_DRAW_MAIN_END, nullptr);
    refresh();
    EXPECT_EQ(ink(10, 10, 13, 13), 16); // A: full block
    EXPECT_EQ(ink(15, 10, 16, 13), 8);  // B: left half
    EXPECT_EQ(ink(17, 10, 18, 13), 0);
    lv_obj_remove_event_cb(scr_, nullptr);
}

TEST_F(FontTest, WrappedTextAndDefaultFont) {
    const lv_font_t* def = LV_FONT_DEFAULT;
    ASSERT_NE(def, nullptr);
    lv_font_t* f = make_font(kDejaVu, 14);
    EXPECT_EQ(def->line_height, f->line_height);
    uint32_t n =
        _lv_txt_get_next_line("hello world again", def, 0, lv_txt_get_width("hello wor", 9, def, 0, 0), 0);
    EXPECT_EQ(n, 6u); // "hello " stays on the first line
    lv_ft_font_destroy(f);
}

TEST_F(FontTest, SecondCacheSetSharesFacesOfTheBinding) {
    lv_font_t* f = make_font(kDejaVu, 16);
    ASSERT_NE(f, nullptr);
    lv_ft_cache_set_t set;
    ASSERT_TRUE(_lv_ft_cache_set_open(&set, 0, 0, 0));
    FTC_FaceID id = _lv_ft_font_face_id(f);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(_lv_ft_font_size(f), 16);
    FT_Face face;
    ASSERT_EQ(FTC_Manager_LookupFace(set.manager, id, &face), 0);
    FT_UInt gi = FTC_CMapCache_Lookup(set.cmap, id, 0, 'A');
    EXPECT_GT(gi, 0u);
    _lv_ft_cache_set_close(&set);
    lv_ft_font_destroy(f);
}

} // namespace
} // namespace osc::test
