// Conversions between screen columns, display codes, time and voltage on the real timebase
// and vertical controllers.
#include "tests/plugins/cursor/cursor_rig.h"
#include "core/area_zoom/kel_area_trans.h"

#include <gtest/gtest.h>

namespace {

class AreaTrans : public ::testing::Test {
protected:
    osc::test::CursorRig rig;
};

TEST_F(AreaTrans, TriggerAtTheCentrePutsTimeZeroAtColumn500AndColumn1000FourDivisionsLater) {
    ASSERT_EQ(rig.x->get_depth(0, false), 500);
    EXPECT_DOUBLE_EQ(get_x_from_time(0, 0.0), 500);
    EXPECT_NEAR(get_time_from_x(0, 1000), 4 * rig.kDivision, 1e-15);
    EXPECT_NEAR(get_time_from_x(0, 0), -4 * rig.kDivision, 1e-15);
    EXPECT_NEAR(get_screen_right_time(), 4 * rig.kDivision, 1e-15);
    EXPECT_NEAR(get_screen_left_time(), -4 * rig.kDivision, 1e-15);
    EXPECT_NEAR(get_time_from_x_delta(0, 125), rig.kDivision, 1e-15);
    // One column each way survives the round trip.
    for (int column : {0, 1, 333, 500, 999, 1000})
        EXPECT_DOUBLE_EQ(get_x_from_time(0, get_time_from_x(0, column)), column) << column;
}

TEST_F(AreaTrans, TimesBeyondTheScreenStayUnclampedUnlessAnIndexIsAsked) {
    struct Row {
        double divisions, column, index;
    };
    for (const Row& r : {Row{10, 1750, 1000}, Row{-10, -750, 0}, Row{1, 625, 625}, Row{-0.4 / 125, 500, 500}}) {
        EXPECT_DOUBLE_EQ(get_x_from_time(0, r.divisions * rig.kDivision), r.column) << r.divisions;
        EXPECT_DOUBLE_EQ(get_x_index_from_time(0, r.divisions * rig.kDivision), r.index) << r.divisions;
    }
    // Half a column rounds away from zero on both sides.
    EXPECT_DOUBLE_EQ(get_x_from_time(0, 0.5 * rig.kDivision / 125), 501);
    EXPECT_DOUBLE_EQ(get_x_from_time(0, -0.5 * rig.kDivision / 125), 499);
}

TEST_F(AreaTrans, VoltagesToCodesStopAtTheScreenEdgesButCodesToVoltagesDoNot) {
    ASSERT_DOUBLE_EQ(rig.y->get_scale_value(0), 1.0);
    rig.y->get_model(0)->set_position(100, false);
    EXPECT_DOUBLE_EQ(get_y_adc_from_voltage(0, 0.0), 2148);
    EXPECT_DOUBLE_EQ(get_y_adc_from_voltage(0, 1.0), 2648);
    EXPECT_DOUBLE_EQ(get_y_adc_from_voltage(0, 1e6), 4048);
    EXPECT_DOUBLE_EQ(get_y_adc_from_voltage(0, -1e6), 48);
    EXPECT_DOUBLE_EQ(get_voltage_from_y_adc(0, 2148), 0.0);
    EXPECT_DOUBLE_EQ(get_voltage_from_y_adc(0, 10148), 16.0);
    EXPECT_DOUBLE_EQ(get_voltage_from_y_adc(0, -1852), -8.0);
    EXPECT_DOUBLE_EQ(get_voltage_from_y_delta(0, 250), 0.5);
    // An id above 15 has no position: it converts around code 2048.
    EXPECT_DOUBLE_EQ(get_y_adc_from_voltage(16, 0.0), 2048);
    EXPECT_DOUBLE_EQ(get_voltage_from_y_adc(16, 2048), 0.0);
}

TEST(AreaPixels, PixelsScaleToTheThousandColumnsAndFourThousandCodes) {
    EXPECT_DOUBLE_EQ(x_pixels_to_points(400, 800), 500);
    EXPECT_DOUBLE_EQ(y_pixels_to_codes(53, 424), 500);
}

} // namespace
