// The FreeType glue: the start-up set, empty and missing glyphs, the painter's own cache on
// another thread, and the installed fonts covering the Chinese package.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "thirdpart/lvgl/lv_lib_freetype/lv_ft_glue.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "toolkit/lvgl.h"
#include "tests/support/temp_root.h"

namespace osc::test {
namespace {

std::vector<std::string> g_log;
void keep_log(const char* line) { g_log.push_back(line); }

class FtGlueTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        lv_log_register_print_cb(keep_log);
        lv_init();
        disp = lv_port_disp_init();
    }
    void TearDown() override {
        ft_painter_cache_close();
        lv_deinit();
        lv_log_register_print_cb(nullptr);
    }
    void place(const char* instrument_path, const char* host) {
        std::filesystem::path p = root.host(instrument_path);
        std::filesystem::create_directories(p.parent_path());
        std::filesystem::copy_file(host, p);
    }
    int count_log(const std::string& text) const {
        int n = 0;
        for (auto& l : g_log)
            n += l.find(text) != std::string::npos;
        return n;
    }
    TempRoot root;
    lv_disp_t* disp = nullptr;
};

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST_F(FtGlueTest, MissingFilesAreLoggedAndTheRestLoads) {
    place(kStartupFonts[0].file, kDejaVu); // the regular face only
    font_style_init(disp);
    for (int i = 0; i < kStartupFontCount; i++) {
        const bool regular = std::string(kStartupFonts[i].file) == kStartupFonts[0].file;
        EXPECT_EQ(startup_font_get(i) != nullptr, regular) << i;
        lv_style_value_t v;
        ASSERT_EQ(lv_style_get_prop(startup_font_style(i), LV_STYLE_TEXT_COLOR, &v), LV_RES_OK);
        EXPECT_EQ(v.color.full, 0xFFFFFFFFu);
    }
    EXPECT_EQ(count_log("create failed."), 3);
    EXPECT_EQ(count_log("Failed to LookupSize"), 3);
    EXPECT_GT(startup_font_get(6)->line_height, startup_font_get(0)->line_height) << "40 px above 12 px";
}

TEST_F(FtGlueTest, ControlLettersAndMissingLetters) {
    place(kStartupFonts[0].file, kDejaVu);
    font_style_init(disp);
    const lv_font_t* f = startup_font_get(3);
    ASSERT_NE(f, nullptr);
    lv_font_glyph_dsc_t g;
    std::memset(&g, 0x55, sizeof g);
    EXPECT_TRUE(lv_font_get_glyph_dsc(f, &g, 0x0A, 0));
    EXPECT_EQ(g.adv_w, 0);
    EXPECT_EQ(g.box_w, 0);
    painter_glyph p;
    std::memset(&p, 0x55, sizeof p);
    EXPECT_TRUE(get_glyph_dsc_cb_cache_custom(f, &p, 0x0A, 0));
    EXPECT_EQ(p.x | p.y | p.width | p.rows | p.origin_x | p.origin_y | p.next_x | p.next_y, 0);

    // DejaVu has no CJK: glyph 0, the font's missing-glyph box, is drawn.
    EXPECT_TRUE(lv_font_get_glyph_dsc(f, &g, 0x4E2D, 0));
    EXPECT_GT(g.box_w, 0);
    p.origin_x = 10;
    p.origin_y = 20;
    EXPECT_TRUE(get_glyph_dsc_cb_cache_custom(f, &p, 0x4E2D, 0));
    EXPECT_GT(p.width, 0);
    EXPECT_EQ(p.next_x, 10 + p.advance_x);

    EXPECT_FALSE(get_glyph_dsc_cb_cache_custom(nullptr, &p, 'A', 0));
    EXPECT_FALSE(get_glyph_dsc_cb_cache_custom(f, nullptr, 'A', 0));
    lv_font_t foreign{};
    EXPECT_FALSE(get_glyph_dsc_cb_cache_custom(&foreign, &p, 'A', 0)) << "a font without FreeType descriptor";
}

TEST_F(FtGlueTest, PainterOnAnotherThreadWhileTheToolkitRenders) {
    place(kStartupFonts[0].file, kDejaVu);
    font_style_init(disp);
    const lv_font_t* f = startup_font_get(3);
    ASSERT_NE(f, nullptr);
    const std::string letters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // Reference bitmaps, looked up alone.
    std::vector<std::vector<uint8_t>> ref;
    for (char c : letters) {
        std::lock_guard<std::recursive_mutex> l(ft_painter_mutex());
        painter_glyph p{};
        ASSERT_TRUE(get_glyph_dsc_cb_cache_custom(f, &p, (uint8_t)c, 0));
        std::vector<uint8_t> bm;
        for (int r = 0; r < p.rows; r++)
            bm.insert(bm.end(), p.bitmap + r * p.pitch, p.bitmap + r * p.pitch + p.width);
        ref.push_back(bm);
    }
    ft_painter_cache_close(); // the worker starts from an empty cache

    lv_obj_t* scr = lv_disp_get_scr_act(disp);
    lv_obj_t* label = lv_label_create(scr);
    lv_obj_set_style_text_font(label, f, 0);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0}, done{0};
    std::thread painter([&] {
        for (int round = 0; round < 40; round++)
            for (size_t i = 0; i < letters.size(); i++) {
                std::lock_guard<std::recursive_mutex> l(ft_painter_mutex());
                painter_glyph p{};
                if (!get_glyph_dsc_cb_cache_custom(f, &p, (uint8_t)letters[i], 0)) {
                    wrong++;
                    continue;
                }
                std::vector<uint8_t> bm;
                for (int r = 0; r < p.rows; r++)
                    bm.insert(bm.end(), p.bitmap + r * p.pitch, p.bitmap + r * p.pitch + p.width);
                if (bm != ref[i])
                    wrong++;
                done++;
            }
        stop = true;
    });
    int frames = 0;
    while (!stop || frames < 5) {
        lv_label_set_text(label, frames % 2 ? letters.c_str() : "The quick brown fox 0123456789");
        lv_refr_now(disp);
        frames++;
    }
    painter.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(done, 40 * (int)letters.size());
    EXPECT_GT(frames, 0);
}

// Every character of the Chinese package is in the installed regular face.
TEST(InstalledFonts, RegularFaceCoversTheChinesePackage) {
    TempRoot root;
    const char* src = OSC_SOURCE_DIR;
    ASSERT_EQ(std::system(("bash " + std::string(src) + "/assets/install-assets.sh " + root.path() + " 2>/dev/null").c_str()), 0);
    for (const auto& sf : kStartupFonts)
        EXPECT_TRUE(std::filesystem::exists(root.host(sf.file))) << sf.file;
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, root.host(kStartupFonts[0].file).c_str(), 0, &face), 0);
    int checked = 0, missing = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(std::string(src) + "/assets/language/LNG_01")) {
        if (!e.is_regular_file())
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string t = ss.str();
        for (size_t i = 0; i < t.size();) {
            uint32_t c = (uint8_t)t[i];
            int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            if (n > 1) {
                c &= 0xFF >> (n + 1);
                for (int k = 1; k < n && i + k < t.size(); k++)
                    c = (c << 6) | ((uint8_t)t[i + k] & 0x3F);
            }
            i += n;
            if (c < 0x20 || c == 0xFEFF)
                continue;
            checked++;
            if (FT_Get_Char_Index(face, c) == 0)
                missing++;
        }
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(missing, 0);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

} // namespace
} // namespace osc::test
