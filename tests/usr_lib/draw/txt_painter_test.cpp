// The text painter and canvas shapes on a plain 1000 x 424 canvas.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "data/lvgl_interface/kasv_font_manager.h"
#include "usr_lib/draw/kel_draw_font_manager.h"
#include "toolkit/lvgl.h"
#include "tests/support/temp_root.h"
#include "usr_lib/draw/txt_painter.h"

namespace osc::test {
namespace {

class PainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::path p = root.host(kSystemFontFile);
        std::filesystem::create_directories(p.parent_path());
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", p);
        lv_init();
        kel_draw_font_manager::init();
        kel_draw_font::instance().set_size(16);
    }
    void TearDown() override {
        ft_painter_cache_close();
        kel_draw_font_manager::instance().font = nullptr;
        kel_draw_font::instance().font = nullptr;
        kasv_font_manager::instance().reset_for_test();
        lv_deinit();
    }
    TempRoot root;
};

int wide_width(const wchar_t* t) { return kel_draw_font_manager::instance().text_width(t); }

TEST_F(PainterTest, CentredLineStartsWhereTheRuleSays) {
    plain_canvas c;
    const painter_rect r{100, 50, 300, 90};
    const int s = kel_draw_font_manager::instance().get_size();
    ASSERT_EQ(s, 16);
    const int w = wide_width(L"Hello");
    painter_rect out = TxtPainterRect(&c, &r, 0x45, L"Hello", 0xFFFFFF, 0);
    EXPECT_EQ(out.y1, (50 + 90) / 2 + 1);
    EXPECT_EQ(out.x1, (100 + 300 - w) / 2);
    EXPECT_EQ(out.x2, out.x1 + w);
    EXPECT_EQ(out.y2, out.y1 + s);
    int lit = 0;
    for (int y = 50; y < 100; y++)
        for (int x = 100; x < 300; x++)
            lit += c.at(x, y) != 0;
    EXPECT_GT(lit, 20);
    EXPECT_EQ(TxtPainterRect(&c, &r, 0x45, nullptr, 0, 0).x1, 100) << "null text: rectangle unchanged";
}

TEST_F(PainterTest, WordWrapKeepsNumbersWhole) {
    std::wstring out;
    int lines = 0;
    const int wnum = wide_width(L"1,000,000");
    TextWidth(0, L"ab 1,000,000", &out, &lines, wnum + 2);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(out, L"ab \n1,000,000");
    TextWidth(0, L"a,b", &out, &lines, wide_width(L"a,") + 1);
    EXPECT_EQ(out, L"a,\nb") << "a comma between letters may end a line";
    TextWidth(0, L"one two", &out, &lines, wide_width(L"one ") + 2);
    EXPECT_EQ(out, L"one \ntwo") << "the last word wraps too";
    TextWidth(PAINT_CHAR_WRAP, L"abcdef", &out, &lines, wide_width(L"abc") + 1);
    EXPECT_EQ(out.find(L'\n'), 3u);
    std::wstring longer(2000, L'x');
    TextWidth(0, longer.c_str(), &out, &lines, 100000);
    EXPECT_EQ((int)out.size(), kLayoutMaxChars);
}

TEST_F(PainterTest, RightAlignedWideLineStartsAtOne) {
    plain_canvas c;
    const painter_rect r{0, 0, 20, 40};
    painter_rect out = TxtPainterRect(&c, &r, 0x02, L"WWWWWW", 0xFFFFFF, 0);
    EXPECT_EQ(out.x1, 1);
}

TEST_F(PainterTest, GlyphBlendKeepsUncoveredPixelsAndClipsAtTheRightEdge) {
    plain_canvas c;
    for (auto& p : c.px)
        p = 0x12345678;
    int x = 100, y = 100;
    DispOneWord(&c, &x, &y, 'I', 0x00FF0000);
    int opaque = 0, kept = 0, other = 0;
    for (int yy = 80; yy < 130; yy++)
        for (int xx = 95; xx < 115; xx++) {
            const uint32_t p = c.at(xx, yy);
            if (p == 0xFFFF0000)
                opaque++;
            else if (p == 0x12345678)
                kept++;
            else
                other++;
        }
    EXPECT_GT(opaque, 5) << "full coverage writes the colour opaque";
    EXPECT_GT(kept, 100) << "zero coverage leaves the pixel";
    EXPECT_EQ(blend_alpha(0, 0xFF0000, 0x00FF00), 0xFF00FF00u);
    EXPECT_EQ(blend_alpha(255, 0xFF0000, 0x00FF00), 0xFFFF0000u);
    EXPECT_EQ(blend_alpha(128, 0xFF0000, 0), 0xFF800000u);

    plain_canvas e;
    int ex = 995, ey = 100;
    DispOneWord(&e, &ex, &ey, 'W', 0xFFFFFF);
    for (int yy = 0; yy < 424; yy++)
        for (int xx = 0; xx < 20; xx++)
            ASSERT_EQ(e.at(xx, yy), 0u) << "nothing wraps into the next row";

    plain_canvas t;
    const int s = kel_draw_font_manager::instance().get_size();
    const int end = draw_text_at(&t, 10, 10, 0, L"\t", 0xFFFFFF, 0);
    EXPECT_EQ(end, 10 + 2 * s);
    for (auto p : t.px)
        ASSERT_EQ(p, 0u);
}

TEST_F(PainterTest, Shapes) {
    plain_canvas c;
    draw_line(&c, 10, 10, 13, 11, 1);
    int set = 0;
    for (auto p : c.px)
        set += p != 0;
    EXPECT_EQ(set, 3);
    EXPECT_EQ(c.at(10, 10), 1u);
    EXPECT_EQ(c.at(11, 10), 1u);
    EXPECT_EQ(c.at(12, 10), 1u);
    EXPECT_EQ(c.at(13, 11), 0u);

    plain_canvas f;
    fill_rect(&f, 0, 0, 0, 5, 7);
    fill_rect(&f, 5, 5, 4, 9, 7);
    for (auto p : f.px)
        ASSERT_EQ(p, 0u);
    fill_rect(&f, 995, 0, 1010, 2, 7);
    EXPECT_EQ(f.at(999, 1), 7u);
    EXPECT_EQ(f.at(0, 1), 0u) << "clipped at x 999";
    EXPECT_EQ(f.at(0, 2), 0u);

    plain_canvas m;
    draw_search_mark(&m, canvas_window_info{0, 0, 1000, 424}, 100, 9);
    int top = 0, bottom = 0;
    for (int x = 0; x < 1000; x++) {
        top += m.at(x, 0) == 9;
        bottom += m.at(x, 25) == 9;
    }
    EXPECT_EQ(top, 21);
    EXPECT_EQ(bottom, 1);
}

// A window of the canvas away from its origin (a pane docked in the right half, the lower half
// of a split view): its painters take canvas coordinates and keep to the window's rectangle.
class WindowCanvas : public plain_canvas {
public:
    WindowCanvas(int16_t x, int16_t y, int16_t w, int16_t h) : info_{x, y, w, h} {}
    void get_window_info(canvas_window_info* out) override { *out = info_; }

private:
    canvas_window_info info_;
};

int lit_in(const plain_canvas& c, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            n += c.at(x, y) != 0;
    return n;
}

TEST_F(PainterTest, WindowAwayFromTheOriginShowsItsTextAndShapesAndKeepsThemInside) {
    struct Case {
        const char* name;
        int16_t x, y, w, h;
    };
    const Case cases[] = {{"right half", 500, 0, 500, 424}, {"lower right quarter", 500, 212, 500, 212}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WindowCanvas c(k.x, k.y, k.w, k.h);
        const painter_rect r{k.x + 200, k.y + 100, k.x + 400, k.y + 130};
        TxtPainterRect(&c, &r, 0, L"10.0kHz", 0xFFFFFF, 0);
        EXPECT_GT(lit_in(c, r.x1, r.y1, r.x2, r.y2), 20) << "the label reaches the window";
        int x = k.x + 300, y = k.y + 150;
        DispOneWord(&c, &x, &y, '1', 0xFFFFFF);
        EXPECT_GT(lit_in(c, k.x + 295, k.y + 130, k.x + 320, k.y + 175), 5) << "a mark's number";
        fill_rect(&c, k.x + 10, k.y + 10, k.x + 20, k.y + 20, 0x00FF00);
        EXPECT_EQ(c.at(k.x + 15, k.y + 15), 0x00FF00u);

        // Text and shapes that begin left of the window or run past its right edge stay inside.
        WindowCanvas e(k.x, k.y, k.w, k.h);
        const painter_rect across{k.x - 60, k.y + 40, k.x + 60, k.y + 70};
        TxtPainterRect(&e, &across, 0, L"WWWWWW", 0xFFFFFF, 0);
        int xe = 990, ye = k.y + 100;
        DispOneWord(&e, &xe, &ye, 'W', 0xFFFFFF);
        fill_rect(&e, k.x - 30, k.y + 150, k.x + 5, k.y + 160, 0x00FF00);
        EXPECT_GT(lit_in(e, k.x, 0, 1000, 424), 10);
        EXPECT_EQ(lit_in(e, 0, 0, k.x, 424), 0) << "nothing left of the window";
        EXPECT_EQ(lit_in(e, 0, 0, 1000, k.y), 0) << "nothing above the window";
    }
}

TEST_F(PainterTest, TwoThreadsPaintAlike) {
    const painter_rect r{10, 10, 300, 100};
    plain_canvas ref;
    TxtPainterRect(&ref, &r, 0x45, L"Threads 1,234 paint alike", 0xFFFFFF, 0);
    plain_canvas a, b;
    std::thread ta([&] {
        for (int i = 0; i < 30; i++)
            TxtPainterRect(&a, &r, 0x45, L"Threads 1,234 paint alike", 0xFFFFFF, 0);
    });
    std::thread tb([&] {
        for (int i = 0; i < 30; i++)
            TxtPainterRect(&b, &r, 0x45, L"Threads 1,234 paint alike", 0xFFFFFF, 0);
    });
    ta.join();
    tb.join();
    // Repainting blends over the earlier glyphs: compare which pixels are lit.
    for (size_t i = 0; i < ref.px.size(); i++) {
        ASSERT_EQ(a.px[i] != 0, ref.px[i] != 0) << i;
        ASSERT_EQ(b.px[i] != 0, ref.px[i] != 0) << i;
    }
}

TEST_F(PainterTest, ScreenBufferRowsStopAboveTheLastRow) {
    std::vector<uint32_t> screen(1024 * 600, 0);
    const painter_rect r{0, 580, 200, 600};
    draw_screen_text(screen.data(), &r, 0x08, L"Bottom", 0xFFFFFF);
    for (int x = 0; x < 1024; x++)
        ASSERT_EQ(screen[599 * 1024 + x], 0u);
}

} // namespace
} // namespace osc::test
