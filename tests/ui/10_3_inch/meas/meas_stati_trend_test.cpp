// The statistics trend: the flat line at 40 %, the smallest value above the bottom edge, old
// points that stay inside the toolkit's 16-bit points, the window's labels and its life with the
// miniature and the tile.
#include <climits>
#include <string>

#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_line.h"
#include "ui/10_3_inch/meas/kel_meas_unit_base.h"
#include "ui/10_3_inch/meas/kel_stati_trend.h"
#include "ui/10_3_inch/meas/kel_stati_trend_win.h"
#include "tests/ui/10_3_inch/meas/meas_ui_fixture.h"
#include "platform/mono_clock.h"

namespace osc::test {
namespace {

using Trend = kel_stati_trend;
using Points = Trend::point_list;

constexpr std::int64_t kNow = 10'000'000;

Points series(std::initializer_list<std::pair<float, std::int64_t>> ages_ms) {
    Points p;
    for (const auto& [v, age] : ages_ms)
        p.push_back({v, kNow - age});
    return p;
}

class MeasTrendTest : public MeasUiTest {
protected:
    Trend* make(const Points& p, int16_t w = 100, int16_t h = 40) {
        auto* t = new Trend(gScreen(), w, h);
        t->set_points(p);
        t->draw();
        return t;
    }
};

TEST_F(MeasTrendTest, AConstantTenIsAFlatLineFortyPercentDown) {
    Trend* t = make(series({{10, 15000}, {10, 5000}, {10, 0}}));
    ASSERT_EQ(t->get_line_points().size(), 3u);
    for (const lv_point_t& p : t->get_line_points())
        EXPECT_EQ(p.y, 16) << "40 % of 40";
    EXPECT_EQ(t->get_line_points()[0].x, 25);
    EXPECT_EQ(t->get_line_points()[1].x, 75);
    EXPECT_EQ(t->get_line_points()[2].x, 100) << "the newest at the right edge";
    EXPECT_FLOAT_EQ(t->max, 14);
    EXPECT_FLOAT_EQ(t->min, 4);
    ASSERT_NE(t->get_line(), nullptr);
    EXPECT_EQ(t->get_line()->points[2].x, 100) << "the line got the points";

    t->set_format(4, 5, false);
    t->cb_clicked(nullptr);
    cycle();
    kel_stati_trend_win* w = t->get_window();
    ASSERT_NE(w, nullptr);
    // Formatted with the record's 4 decimals and 5 digits.
    const char* expected[] = {"14.000", "12.000", "10.000", "8.0000", "6.0000"};
    for (int i = 0; i < 5; i++)
        EXPECT_STREQ(lv_label_get_text(w->y_labels[i]->obj), expected[i]) << i;
    EXPECT_STREQ(lv_label_get_text(w->x_labels[0]->obj), "-20s");
    EXPECT_STREQ(lv_label_get_text(w->x_labels[4]->obj), "0s");
    ASSERT_EQ(w->plot->get_line_points().size(), 3u);
    EXPECT_EQ(w->plot->get_line_points()[2].x, 256);
    EXPECT_EQ(w->plot->get_line_points()[0].y, 70) << "176 x 0.4, truncated";
}

TEST_F(MeasTrendTest, TheSmallestValueIsDrawnAFifthOfATenthAboveTheBottom) {
    Trend* t = make(series({{1, 10000}, {3, 5000}, {2, 0}}));
    const auto& p = t->get_line_points();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].y, 40 - 40 / 20) << "the minimum";
    EXPECT_EQ(p[1].y, 0) << "the maximum at the top";
    EXPECT_EQ(p[2].y, 20);
    Trend* big = make(series({{-5, 1000}, {5, 0}}), 256, 176);
    EXPECT_EQ(big->get_line_points()[0].y, 176 - 8);
}

TEST_F(MeasTrendTest, AnHourOldPointLeavesNoLinePointOutsideSixteenBits) {
    Trend* t = make(series({{50, 3'600'000}, {40, 3'000'000}, {3, 25000}, {2, 10000}, {1, 0}}), 256, 176);
    const auto& p = t->get_line_points();
    ASSERT_EQ(p.size(), 3u) << "only the newest point older than 20 s is kept, entering at the left";
    EXPECT_LT(p[0].x, 0);
    EXPECT_EQ(p[0].x, 256 - 320) << "25 s at 256 px per 20 s";
    EXPECT_FLOAT_EQ(t->max, 3) << "dropped points do not stretch the range";
    Trend* lone = make(series({{7, 3'600'000}, {8, 0}}), 256, 176);
    ASSERT_EQ(lone->get_line_points().size(), 2u);
    EXPECT_EQ(lone->get_line_points()[0].x, SHRT_MIN) << "an hour: clamped to 16 bits";
    for (const lv_point_t& q : lone->get_line_points()) {
        EXPECT_GE(q.x, SHRT_MIN);
        EXPECT_LE(q.x, 256);
        EXPECT_GE(q.y, 0);
        EXPECT_LE(q.y, 176);
    }
}

TEST_F(MeasTrendTest, AddPointDropsOneOldPointPerCallAndEmptyRemovesTheLine) {
    ScopedFakeClock clock;
    Trend* t = make({});
    EXPECT_EQ(t->get_line(), nullptr);
    t->add_point(1);
    clock->advance_ms(10000);
    t->add_point(2);
    clock->advance_ms(10000);
    t->add_point(3);
    EXPECT_EQ(t->get_points().size(), 2u) << "the first point was 20,000 ms old: more than 19,999";
    EXPECT_FLOAT_EQ(t->get_points().front().value, 2);
    clock->advance_ms(30000);
    t->add_point(4);
    EXPECT_EQ(t->get_points().size(), 2u) << "one old point left per addition, one came";
    EXPECT_FLOAT_EQ(t->get_points().front().value, 3);
    t->draw();
    EXPECT_NE(t->get_line(), nullptr);
    t->clear_points();
    t->draw();
    EXPECT_EQ(t->get_line(), nullptr);
    EXPECT_TRUE(t->get_line_points().empty());

    t->cb_clicked(nullptr);
    cycle();
    ASSERT_NE(t->get_window(), nullptr);
    EXPECT_STREQ(lv_label_get_text(t->get_window()->y_labels[0]->obj), "---");
}

TEST_F(MeasTrendTest, ASingleSampleIsOnePointAtTheRightEdge) {
    Trend* t = make(series({{-2, 0}}));
    ASSERT_EQ(t->get_line_points().size(), 1u);
    EXPECT_EQ(t->get_line_points()[0].x, 100);
    EXPECT_EQ(t->get_line_points()[0].y, 16);
    EXPECT_FLOAT_EQ(t->max, -1.2f);
    EXPECT_FLOAT_EQ(t->min, -3.2f);
}

TEST_F(MeasTrendTest, DeletingTheTileClosesItsTrendWindow) {
    m().set_stati_is_on(true, false);
    m().set_figure_type(1, false);
    auto* tile = new kel_meas_unit_base(gScreen());
    tile->trend->set_points(series({{1, 1000}, {2, 0}}));
    tile->trend->cb_clicked(nullptr);
    cycle();
    ASSERT_NE(tile->trend->get_window(), nullptr);
    const int before = open_windows();
    tile->trend->cb_clicked(nullptr);
    EXPECT_EQ(open_windows(), before) << "one window per miniature";
    tile->close();
    cycle();
    EXPECT_EQ(open_windows(), before - 1);
}

} // namespace
} // namespace osc::test
