// The cursor readouts: trace values at the X cursors, the YT row list and the XY table, and
// their CSV replies with the definite-length block header.
#include "core/acquire/AcquireControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "tests/plugins/cursor/cursor_rig.h"
#include "core/area_zoom/kel_area_trans.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

class CursorReadout : public ::testing::Test {
protected:
    void SetUp() override {
        float* buf = get_acquire_controller()->get_main_disp_buffer(0);
        ASSERT_NE(buf, nullptr);
        for (int i = 0; i < 1000; ++i)
            buf[i] = 1000.0f + i;  // a ramp: the code names its column
        c.set_x_mode(1, false);
    }
    void columns(int a, int b) {
        rig.main->set_cursor_x0(static_cast<std::int16_t>(a), false);
        rig.main->set_cursor_x1(static_cast<std::int16_t>(b), false);
    }
    std::string yt_text() {
        std::vector<char> buf(kel_cursor_control::kTableReplyBytes);
        EXPECT_GT(c.get_yt_table(buf.data(), buf.size()), 0);
        return buf.data();
    }
    osc::test::CursorRig rig;
    kel_cursor_control& c = rig.c;
};

TEST_F(CursorReadout, TheLeftOfTwoCursorsReadsTheColumnBeforeItsOwn) {
    struct Row {
        int a, b;
        float at_a, at_b;
    };
    for (const Row& r : {Row{600, 400, 1599, 1400}, Row{400, 600, 1400, 1599}, Row{500, 500, 1500, 1500},
                         Row{0, 1000, 1000, 1999}, Row{1000, 0, 1999, 1000}}) {
        columns(r.a, r.b);
        float code = 0;
        ASSERT_TRUE(c.get_wave_adc_at_x(&code, 0, 0));
        EXPECT_EQ(code, r.at_a) << r.a << " " << r.b;
        ASSERT_TRUE(c.get_wave_adc_at_x(&code, 1, 0));
        EXPECT_EQ(code, r.at_b) << r.a << " " << r.b;
    }
    // Volts of the ramp at 1 V per division: (1599 - 2048) codes, truncated, / 500.
    columns(600, 400);
    double v = 0, d = 0;
    ASSERT_TRUE(c.get_wave_volt_at_x(&v, 0, 0));
    EXPECT_DOUBLE_EQ(v, -449 / 500.0);
    ASSERT_TRUE(c.get_wave_volt_delta(&d, 0));
    EXPECT_DOUBLE_EQ(d, 199 / 500.0);
}

TEST_F(CursorReadout, ATraceOffTheScreenGivesNoValueAndAMissingEntryInTheTable) {
    get_acquire_controller()->get_main_disp_buffer(0)[300] = 5000;
    columns(300, 700);
    float code = 0;
    EXPECT_FALSE(c.get_wave_adc_at_x(&code, 0, 0));
    EXPECT_TRUE(c.get_wave_adc_at_x(&code, 1, 0));
    c.set_channel_sel(1u << 0, false);
    c.set_type(0, false);
    c.update_yt_table();
    const std::vector<CursorYtRow> rows = c.get_yt_rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[1].label, "C1 ");
    // The row takes the colour C1 is shown in, never the black of its empty colour cell.
    EXPECT_NE(rows[1].colour & 0xFFFFFFu, 0u);
    EXPECT_EQ(rows[1].colour & 0xFFFFFFu, get_y_controller()->get_model(0)->get_display_colour() & 0xFFFFFFu);
    EXPECT_EQ(rows[1].values[0], FLT_MAX);
    EXPECT_DOUBLE_EQ(rows[1].values[1], (1699 - 2048) / 500.0);
    EXPECT_EQ(rows[1].values[2], FLT_MAX);
    EXPECT_NE(yt_text().find("Y C1 ,3.402823e+38,-6.980000e-01,3.402823e+38,3.402823e+38\n"), std::string::npos)
        << yt_text();
}

TEST_F(CursorReadout, WithoutSelectedChannelsOnlyTheTimeRowIsListedOrNothingForAmplitude) {
    c.set_channel_sel(0, false);
    for (std::uint8_t type : {0, 2}) {
        c.set_type(type, false);
        c.update_yt_table();
        const std::vector<CursorYtRow> rows = c.get_yt_rows();
        ASSERT_EQ(rows.size(), 1u) << int(type);
        EXPECT_TRUE(rows[0].is_time);
        EXPECT_STREQ(rows[0].label, "");
    }
    c.set_type(1, false);
    c.update_yt_table();
    EXPECT_TRUE(c.get_yt_rows().empty());
    EXPECT_EQ(yt_text(), "#9000000024\nNAME,A,B,DELTA,1/DELTA\n");
}

TEST_F(CursorReadout, CursorsAtOneColumnGiveAZeroSpanWithAnInfiniteInverse) {
    columns(400, 400);
    c.set_type(0, false);
    c.update_yt_table();
    const std::vector<CursorYtRow> rows = c.get_yt_rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].values[2], 0.0);
    EXPECT_TRUE(std::isinf(rows[0].values[3]));
    EXPECT_EQ(yt_text().find("X ,-4.000000e-04,-4.000000e-04,0.000000e+00,inf\n"), 35u) << yt_text();
    // The time row's span is unsigned.
    columns(700, 300);
    c.update_yt_table();
    EXPECT_NEAR(c.get_yt_rows()[0].values[2], 3.2 * rig.kDivision, 1e-12);
}

TEST_F(CursorReadout, XyPointsGiveRadiusAngleProductAndRatio) {
    c.set_type(1, false);
    struct Point {
        double x, y, angle;
    };
    for (const Point& p : {Point{-1, 0, 180}, Point{0, -1, -90}, Point{0, 0, 0}, Point{1, 1, 45}}) {
        c.set_x_volt_xy(0, p.x, false);
        c.set_y_volt_xy(0, p.y, false);
        EXPECT_NEAR(c.get_xy_value(4, 1), p.angle, 1e-9) << p.x << "," << p.y;
        EXPECT_NEAR(c.get_xy_value(3, 1), std::hypot(p.x, p.y), 1e-9);
    }
    // A at (1, 1), B at (-1, 3): deltas are signed, B - A (volts of single precision).
    c.set_x_volt_xy(1, -1, false);
    c.set_y_volt_xy(1, 3, false);
    EXPECT_NEAR(c.get_xy_value(1, 3), -2, 1e-6);
    EXPECT_NEAR(c.get_xy_value(2, 3), 2, 1e-6);
    EXPECT_NEAR(c.get_xy_value(4, 3), 135, 1e-4);
    EXPECT_NEAR(c.get_xy_value(5, 2), -3, 1e-6);
    EXPECT_NEAR(c.get_xy_value(6, 2), -3, 1e-6);
    EXPECT_EQ(c.get_xy_rows()[5].unit, 5) << "V times V";
    EXPECT_EQ(c.get_xy_rows()[6].unit, 6) << "V over V";
    // Amplitude cursors have no time row.
    EXPECT_EQ(c.get_xy_value(0, 1), FLT_MAX);
    EXPECT_EQ(c.get_xy_value(7, 1), FLT_MAX);
    EXPECT_EQ(c.get_xy_value(1, 4), FLT_MAX);
    std::vector<char> buf(kel_cursor_control::kTableReplyBytes);
    ASSERT_GT(c.get_xy_table(buf.data(), buf.size()), 0);
    EXPECT_NE(std::string(buf.data()).find("\nt,3.402823e+38,3.402823e+38,3.402823e+38\n"), std::string::npos);
}

TEST_F(CursorReadout, AClosedXySourceInvalidatesItsRowAndTheDerivedOnes) {
    c.set_type(1, false);
    rig.y->get_model(1)->set_active(false, false);
    c.update_xy_table();
    const auto rows = c.get_xy_rows();
    EXPECT_TRUE(rows[1].valid);
    for (int i : {2, 3, 4, 5, 6})
        EXPECT_FALSE(rows[i].valid) << i;
}

TEST(CursorBlock, TheHeaderCountsTheLineFeedAndTheTextAndNeedsRoom) {
    char buf[120];
    std::memset(buf, 'a', 88);
    buf[88] = 0;
    EXPECT_FALSE(kel_cursor_control::add_block_header(buf, 100)) << "88 + 12 bytes and a NUL";
    EXPECT_EQ(std::strlen(buf), 88u);
    ASSERT_TRUE(kel_cursor_control::add_block_header(buf, 101));
    EXPECT_EQ(std::string(buf, 12), "#9000000089\n");
    EXPECT_EQ(std::strlen(buf), 100u);
}

TEST_F(CursorReadout, AFullYtTableIsRefusedWholeByASmallBufferAndFitsTheReplySize) {
    for (int ch = 0; ch < 12; ++ch)
        rig.y->get_model(ch)->set_active(true, false);
    get_math_controller()->set_math_indep_win(1, false);
    rig.add_window({2, 3, 8, 9, 10, 11});
    for (int ch = 4; ch <= 7; ++ch)
        rig.add_window({ch});
    // Both Y cursors below 0 V: every value carries its sign, the longest rows there are.
    for (auto& w : rig.windows) {
        w->set_cursor_y0(1048, false);
        w->set_cursor_y1(1548, false);
    }
    c.set_channel_sel(0xFFFF, false);
    c.set_type(2, false);
    c.update_yt_table();
    ASSERT_EQ(c.get_yt_rows().size(), 17u);
    std::vector<char> small(1024 + 16, '#');
    EXPECT_EQ(c.get_yt_table(small.data(), 1024), -1);
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(small[1024], '#') << "nothing past the caller's size";
    const std::string text = yt_text();
    EXPECT_GT(text.size(), 1024u);
    EXPECT_EQ(std::stoul(text.substr(2, 9)), text.size() - 11);
    EXPECT_EQ(text.substr(text.size() - 1), "\n");
}

} // namespace
