// The measurement indicator lines and trend curve drawn into the memory frame, with stand-in
// positions, levels and descriptions.
#include "core/wave_display/MeasIndicator.h"
#include "tests/core/wave_display/wave_fixture.h"

#include <cfloat>

namespace {

constexpr std::uint32_t kYellow = 0xFFFF00;

class IndicatorTest : public WaveTest {
protected:
    void SetUp() override {
        WaveTest::SetUp();
        MeasIndicatorLinks& l = ind.links();
        l.meas_on = [this] { return meas_on; };
        l.indicator_switch = [this] { return switch_on; };
        l.gate_on = [this] { return gate; };
        l.zoom_on = [this] { return zoom; };
        l.colour = [](int) { return kYellow; };
        // Display points are record indexes 0..3999 in steps of 4.
        l.disp_info = [](int, DATA_ZOOM_INFO* d, bool* record_based) {
            d->Left = 0;
            d->FromLeft = 0;
            d->sample = 4;
            d->insert = 1;
            *record_based = true;
            return true;
        };
        l.positions = [this](const MeasIndicatorItem&, float x[4], float y[4]) {
            std::copy(xs, xs + 4, x);
            std::copy(ys, ys + 4, y);
            return true;
        };
        l.trend = [this](MeasIndicatorItem* it, std::vector<meas_cycle_entry>* p) {
            *it = {24, 0, 0};
            *p = trend;
            return true;
        };
        ind.set_item({24, 0, 0});  // FREQ of CH1
    }

    // Columns of row `y` (or rows of column `x`) in the indicator colour.
    static int row_lit(int y) {
        return count_if([](std::uint32_t c) { return c == kYellow; }, {0, std::int16_t(y), 1000, 1});
    }
    static bool column_full(int x, int height = 424) {
        return count_if([](std::uint32_t c) { return c == kYellow; }, {std::int16_t(x), 0, 1, 424}) >= height;
    }

    MeasIndicator ind;
    bool meas_on = true, switch_on = true, gate = false, zoom = false;
    float xs[4] = {400, -1, 1200, -1};  // record indexes: display points 100 and 300
    float ys[4] = {2048, FLT_MAX, FLT_MAX, FLT_MAX};
    std::vector<meas_cycle_entry> trend;
};

} // namespace

TEST_F(IndicatorTest, LinesAtPositionsAndLevelInTheSourceWindow) {
    WaveWindow& w = add_window({0, 0, 1000, 424}, {0});
    ind.set_windows(&w, nullptr);
    ind.draw();
    EXPECT_TRUE(column_full(100));
    EXPECT_TRUE(column_full(300));
    EXPECT_EQ(row_lit(212), 1000) << "the level of code 2048 at mid-height";
    EXPECT_EQ(lit(), 2 * 424 + 1000 - 2);
}

TEST_F(IndicatorTest, NothingDrawnWhenOffOrWithoutAnItem) {
    WaveWindow& w = add_window({0, 0, 1000, 424}, {0});
    struct Case {
        const char* name;
        bool meas, sw;
        MeasIndicatorItem item;
    } cases[] = {
        {"measurement_off", false, true, {24, 0, 0}},
        {"switch_off", true, false, {24, 0, 0}},
        {"no_item", true, true, {56, 0, 0}},
        {"source_above_23", true, true, {24, 0, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        meas_on = c.meas;
        switch_on = c.sw;
        ind.set_item(c.item);
        ind.set_windows(&w, &w);
        ind.draw();
        EXPECT_EQ(lit(), 0);
    }
}

TEST_F(IndicatorTest, DigitalSourceHasPositionLinesOnly) {
    WaveWindow& w = add_window({0, 0, 1000, 424}, {0, 16});
    ind.set_item({24, 9, 9});  // FREQ of D1
    ind.set_windows(&w, nullptr);
    ind.draw();
    EXPECT_EQ(count_if([](std::uint32_t c) { return c == MeasIndicator::kDigitalColour; }), 2 * 424);
    EXPECT_EQ(row_lit(212), 0);
}

TEST_F(IndicatorTest, ColumnsClampInsideTheWindowAndTheGate) {
    WaveWindow& w = add_window({0, 0, 1000, 424}, {0});
    ind.set_windows(&w, nullptr);
    const WaveRect r = w.rect();
    struct Case {
        const char* name;
        bool gate;
        std::int64_t pos;
        int col;
    } cases[] = {
        {"column_0_to_2", false, 0, 2},
        {"column_1_to_2", false, 4, 2},
        {"right_edge_to_w_minus_2", false, 3996, 998},
        {"left_of_gate", true, 400, 302},
        {"right_of_gate", true, 3600, 698},
        {"inside_gate", true, 2000, 500},
    };
    w.set_cursor_x0(700, false);  // the gate's cursors in either order
    w.set_cursor_x1(300, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gate = c.gate;
        EXPECT_EQ(ind.index_to_column(r, 0, c.pos, false), c.col);
    }
}

TEST_F(IndicatorTest, LevelRowsAndZoomHeight) {
    const WaveRect r{0, 0, 1000, 424};
    EXPECT_EQ(MeasIndicator::code_to_row(r, 2048), 212);
    EXPECT_EQ(MeasIndicator::code_to_row(r, 4095), -1) << "above the window";
    EXPECT_EQ(MeasIndicator::code_to_row(r, 0), -1) << "below the window";

    // With the zoom view the lines stay in the upper half: height 212 - 15 = 197.
    WaveWindow& w = add_window(r, {0});
    zoom = true;
    ind.set_windows(&w, nullptr);
    ind.draw();
    EXPECT_EQ(row_lit(99), 1000) << "code 2048 at the middle of 197 rows";
    EXPECT_TRUE(column_full(100, 197));
    EXPECT_FALSE(column_full(100, 198));
}

TEST_F(IndicatorTest, FlatZeroTrendLiesInTheMiddle) {
    WaveWindow& w = add_window({0, 0, 1000, 424}, {21});
    trend = {{400, 800, 0.0f}, {800, 1200, 0.0f}, {1200, 1600, 0.0f}};
    ind.set_windows(&w, nullptr);
    ind.draw_trend(21);
    // Margin 4: top 4, bottom -4, so value 0 is at mid-height; columns 100..400.
    EXPECT_EQ(row_lit(212), 301);
    EXPECT_EQ(lit(), 301);
    EXPECT_EQ(ind.trend_item().item, 24);

    clear_screen_buffer();
    trend = {{400, 800, 1.0f}, {800, 1200, 4.0f}};  // margin (4 - 1) / 6 = 0.5
    ind.draw_trend(21);
    EXPECT_EQ(row_lit(int(424 * (4.5f - 1.0f) / 4.0f)), 101) << "the low step";
    EXPECT_EQ(row_lit(int(424 * 0.5f / 4.0f)), 101) << "the high step";
    EXPECT_TRUE(column_full(200, 424 * 3 / 4 - 1)) << "the joining segment";
}
