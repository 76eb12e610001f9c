// The statistics histogram: the value range and bar positions of the worked cases, the least
// bar height and scale, the pictures against goldens, and its window (labels, one per miniature).
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "data/lvgl_interface/kel_img_data.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/meas/kel_stati_histogram.h"
#include "ui/10_3_inch/meas/kel_stati_histogram_win.h"
#include "tests/ui/10_3_inch/meas/meas_golden.h"
#include "tests/ui/10_3_inch/meas/meas_ui_fixture.h"

namespace osc::test {
namespace {

using Hist = kel_stati_histogram;
using Counts = std::map<float, std::int32_t>;

class MeasHistogramTest : public MeasUiTest {
protected:
    Hist* make(const Counts& c, int16_t w = 100, int16_t h = 40) {
        auto* hist = new Hist(gScreen(), w, h);
        hist->set_bins(&c);
        hist->draw();
        return hist;
    }
    static std::uint32_t px(const Hist* h, int x, int y) { return h->get_image()->pixels()[y * h->width() + x]; }
    // The bar positions (0..49) that have red pixels on the bottom row.
    static std::vector<int> bars(const Hist* h) {
        std::vector<int> out;
        const float unit = h->width() / 100.0f;
        for (int e = 0; e < 50; e++) {
            const int x = static_cast<int>(2 * e * unit);
            if (x < h->width() && px(h, x, h->height() - 1) == kHistBarColour)
                out.push_back(e);
        }
        return out;
    }
    // Height in pixels of the red column at x.
    static int column_height(const Hist* h, int x) {
        int n = 0;
        for (int y = 0; y < h->height(); y++)
            n += px(h, x, y) == kHistBarColour;
        return n;
    }
};

TEST_F(MeasHistogramTest, OneValueFiveIsBarTwentyFiveOfASpanOfTenFromZero) {
    Hist* h = make({{5.0f, 3}});
    EXPECT_FLOAT_EQ(h->span, 10);
    EXPECT_FLOAT_EQ(h->left, 0);
    EXPECT_FLOAT_EQ(h->bin_width, 0.2f);
    EXPECT_EQ(bars(h), std::vector<int>{25});
    EXPECT_EQ(column_height(h, 50), 40) << "the only bar is a full one";
    EXPECT_EQ(column_height(h, 49), 40) << "two pixels wide at 100 px";
    EXPECT_EQ(px(h, 48, 39), 0xFF000000u) << "opaque black around";
}

TEST_F(MeasHistogramTest, OneValueZeroSpansOneFromMinusHalf) {
    Hist* h = make({{0.0f, 1}});
    EXPECT_FLOAT_EQ(h->span, 1);
    EXPECT_FLOAT_EQ(h->left, -0.5f);
    EXPECT_FLOAT_EQ(h->bin_width, 0.02f);
    EXPECT_EQ(bars(h), std::vector<int>{25});
}

TEST_F(MeasHistogramTest, TwoValuesStandAtTwentyFourAndTwentySix) {
    for (const Counts& c : {Counts{{1.0f, 2}, {2.0f, 5}}, Counts{{-3.5f, 1}, {7.25f, 1}}, Counts{{1e-6f, 4}, {3e-6f, 4}}}) {
        Hist* h = make(c);
        EXPECT_EQ(bars(h), (std::vector<int>{24, 26})) << c.begin()->first;
    }
}

TEST_F(MeasHistogramTest, EveryBarIsAtLeastTwoPixelsAndTheScaleAtLeastAHalfPercent) {
    Hist* h = make({{1.0f, 1}, {2.0f, 100000}});
    EXPECT_EQ(bars(h), (std::vector<int>{24, 26}));
    EXPECT_EQ(column_height(h, 48), 2) << "a count of 1 among 100,001";
    EXPECT_EQ(column_height(h, 52), 40);

    // 1000 samples over 400 values: the tallest bar stands for 5 samples (0.5 %), not for its
    // own count of 3, so it is 3/5 of the picture.
    Counts spread;
    int total = 0;
    for (int i = 0; i < 400; i++) {
        const int c = i < 200 ? 3 : 2;
        spread[static_cast<float>(i) * 0.25f] = c;
        total += c;
    }
    ASSERT_EQ(total, 1000);
    Hist* s = make(spread, 320, 175);
    EXPECT_DOUBLE_EQ(s->total, 1000);
    EXPECT_DOUBLE_EQ(s->scale, 5);
    EXPECT_EQ(column_height(s, 10), 105) << "175 / 5 x 3";
}

TEST_F(MeasHistogramTest, EmptyBinsDrawAnOpaqueBlackPicture) {
    Hist* h = make({});
    for (int y = 0; y < 40; y += 13)
        for (int x = 0; x < 100; x += 7)
            EXPECT_EQ(px(h, x, y), 0xFF000000u);
}

TEST_F(MeasHistogramTest, GoldenImages) {
    struct Case {
        const char* name;
        Counts counts;
        int16_t w, h;
    };
    // A bell over 1000 distinct values with one outlier far right.
    Counts spread;
    for (int i = 0; i < 1000; i++) {
        const double v = i / 100.0;
        spread[static_cast<float>(v)] = 1 + static_cast<int>(60 * std::exp(-(v - 4) * (v - 4) / 2));
    }
    spread[14.0f] = 30;
    const Case cases[] = {
        {"hist_single_100x40", {{5.0f, 3}}, 100, 40},
        {"hist_two_100x40", {{1.0f, 2}, {2.0f, 5}}, 100, 40},
        {"hist_three_320x175", {{-1.0f, 10}, {0.5f, 4}, {2.0f, 1}}, 320, 175},
        {"hist_spread_320x175", spread, 320, 175},
        {"hist_empty_100x40", {}, 100, 40},
    };
    for (const Case& c : cases) {
        Hist* h = make(c.counts, c.w, c.h);
        EXPECT_EQ(compare_meas_golden(c.name, h->get_image()->pixels(), c.w, c.h), "") << c.name;
        // The picture on screen shows the drawn buffer.
        ASSERT_NE(h->get_picture()->data, nullptr);
        EXPECT_EQ(h->get_picture()->data->width(), c.w);
        EXPECT_EQ(std::memcmp(h->get_picture()->data->pixels(), h->get_image()->pixels(), size_t(c.w) * c.h * 4), 0)
            << c.name;
    }
}

TEST_F(MeasHistogramTest, ClickOpensOneWindowWithLabelledAxes) {
    Hist* h = make({{1.0f, 10}, {3.0f, 30}});
    h->set_format(4, 5, false);
    h->set_source_info(2, "Max", 0, 1, true, "V");
    EXPECT_EQ(h->get_source_info().src1_text, "C1");
    EXPECT_EQ(h->get_source_info().src2_text, "-C2");
    tap_obj(h);
    cycle();
    ASSERT_NE(h->get_window(), nullptr);
    const int windows = open_windows();
    kel_stati_histogram_win* w = h->get_window();
    h->cb_clicked(nullptr);
    cycle();
    EXPECT_EQ(h->get_window(), w) << "a second click opens no second window";
    EXPECT_EQ(open_windows(), windows);

    EXPECT_STREQ(lv_label_get_text(w->get_title_label()->obj), "Max");
    EXPECT_STREQ(lv_label_get_text(w->src1_label->obj), "C1");
    EXPECT_STREQ(lv_label_get_text(w->src2_label->obj), "-C2");
    EXPECT_STREQ(lv_label_get_text(w->unit_label->obj), "V");
    // Full bar: 30 of 40 samples.
    EXPECT_STREQ(lv_label_get_text(w->y_labels[0]->obj), "75.0%");
    EXPECT_STREQ(lv_label_get_text(w->y_labels[4]->obj), "15.0%");
    // Two values 1 and 3: bins of 1, the range 50 wide from -23; label 0 at plot pixel 32 of 320.
    EXPECT_FLOAT_EQ(w->plot->left, -23);
    EXPECT_FLOAT_EQ(w->plot->span, 50);
    EXPECT_STREQ(lv_label_get_text(w->x_labels[0]->obj), "-18.000");
    EXPECT_EQ(bars(w->plot), (std::vector<int>{24, 26}));

    // The window follows later draws of the miniature.
    Counts later{{2.0f, 1}};
    h->set_bins(&later);
    h->draw();
    EXPECT_EQ(w->plot->get_bins().size(), 1u);
    EXPECT_STREQ(lv_label_get_text(w->y_labels[0]->obj), "100.0%");
    Counts none;
    h->set_bins(&none);
    h->draw();
    EXPECT_STREQ(lv_label_get_text(w->y_labels[0]->obj), "---");
    EXPECT_STREQ(lv_label_get_text(w->x_labels[2]->obj), "---");

    w->close();
    cycle();
    EXPECT_EQ(h->get_window(), nullptr) << "closing forgets the window";
    h->cb_clicked(nullptr);
    EXPECT_NE(h->get_window(), nullptr) << "and the next click opens a new one";
    h->close();
    cycle();
    EXPECT_EQ(open_windows(), windows - 1) << "deleting the miniature closes its window";
}

TEST_F(MeasHistogramTest, ZeroOnTheXAxisIsPrintedInFixedPoint) {
    // One value 0: the range -0.5 .. 0.5; label 2 sits at plot pixel 160, value 0.
    Hist* h = make({{0.0f, 5}});
    h->set_format(2, 6, false);
    h->cb_clicked(nullptr);
    cycle();
    ASSERT_NE(h->get_window(), nullptr);
    EXPECT_STREQ(lv_label_get_text(h->get_window()->x_labels[2]->obj), "  0.00");
}

TEST_F(MeasHistogramTest, CounterTriggerSourceIsRedInBothLabels) {
    Hist* h = make({{1.0f, 1}});
    h->set_source_info(0, "Freq", 4, 4, false, "Hz");
    EXPECT_EQ(h->get_source_info().src1_text, "Trig");
    h->cb_clicked(nullptr);
    cycle();
    kel_stati_histogram_win* w = h->get_window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(lv_obj_get_style_text_color(w->src1_label->obj, 0).full & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(lv_obj_get_style_text_color(w->get_title_label()->obj, 0).full & 0xFFFFFF, 0xFF0000u);
    Hist* d = make({{1.0f, 1}});
    d->set_source_info(1, "DC", 3, 3, false, "V");
    EXPECT_EQ(d->get_source_info().src1_text, "C4");
    Hist* dig = make({{1.0f, 1}});
    dig->set_source_info(2, "Freq", 14, 14, false, "Hz");
    EXPECT_EQ(dig->get_source_info().src1_text, " D6");
    EXPECT_EQ(dig->get_source_info().colour1(), 0x3399FFu);
}

} // namespace
} // namespace osc::test
