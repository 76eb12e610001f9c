// The math channels' settings cells, their controller's guards and coefficient coupling, the
// point-by-point basic operation and the settings surviving a restart.
#include "core/hardware/DATA_ZOOM_INFO.h"
#include "data/sys_param/DataCellBase.h"
#include "plugins/math/MathControl.h"
#include "plugins/math/MathModel.h"
#include "plugins/math/MathOpt.h"
#include "board/sim/eeprom/SimI2cTransport.h"
#include "data/sys_param/dev_eeprom.h"
#include "platform/i2c_transport.h"
#include "data/sys_param/sys_param.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class MathCells : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root.host("/run/media/mmcblk0p7"));
        sys_param_reset_for_restart();
        math_controller_destroy_for_test();
        math_controller_init();
        mc = get_math_controller();
    }
    void TearDown() override {
        math_controller_destroy_for_test();
        sys_param_reset_for_restart();
    }
    osc::test::TempRoot root;
    MathControl* mc = nullptr;
};

TEST_F(MathCells, AFreshChannelIsCh1PlusCh1WithALowPassAndUnitU) {
    for (int ch = 4; ch <= 7; ++ch) {
        EXPECT_EQ(mc->get_math_type(ch), 0);
        EXPECT_EQ(mc->get_src1(ch), 0);
        EXPECT_EQ(mc->get_src2(ch), 0);
        EXPECT_EQ(mc->get_base_opt(ch), 0);
        EXPECT_EQ(mc->get_filter_type(ch), 0);
        EXPECT_EQ(mc->get_filter_coeff_low(ch), 1);
        EXPECT_EQ(mc->get_filter_coeff_high(ch), 1);
        EXPECT_EQ(mc->get_filter_freq_low(ch), 0.0);
        EXPECT_EQ(mc->get_advance_range(ch), 0);
        char text[100] = {'x'};
        EXPECT_EQ(mc->get_expression(ch, text, sizeof text), 100);
        EXPECT_STREQ(text, "");
        char unit[16] = {};
        EXPECT_EQ(mc->get_expression_unit(ch, unit, sizeof unit), 16);
        EXPECT_STREQ(unit, "U");
    }
    EXPECT_EQ(mc->get_math_active_ch(), 4);
    EXPECT_EQ(mc->get_math_indep_win(), 0);
}

TEST_F(MathCells, CellsClampAndTextsCopyAtMostTheirSize) {
    EXPECT_FALSE(mc->set_src1(4, 5, false));
    EXPECT_EQ(mc->get_src1(4), 3);
    MathModel* m = mc->model(4);
    EXPECT_FALSE(m->set_u8(MathCell::filter_coeff_low, 0, false));
    EXPECT_EQ(m->get_u8(MathCell::filter_coeff_low), 1);

    const std::string expr = "CH1*CH2+sin(CH3)";
    ASSERT_TRUE(mc->set_expression(4, expr.c_str(), static_cast<std::uint32_t>(expr.size()), false));
    char small[50];
    std::memset(small, 0x55, sizeof small);
    EXPECT_EQ(mc->get_expression(4, small, sizeof small), 50);
    EXPECT_EQ(std::string(small), expr);
    char big[100];
    std::memset(big, 0x55, sizeof big);
    EXPECT_EQ(mc->get_expression_unit(4, big, sizeof big), 16);
    EXPECT_EQ(static_cast<unsigned char>(big[16]), 0x55) << "no byte past the 16-byte cell";

    // Back to the defaults.
    for (MathCell c : {MathCell::expression, MathCell::expression_unit})
        m->cell(c)->load_default(false);
    char unit[16];
    mc->get_expression_unit(4, unit, sizeof unit);
    EXPECT_STREQ(unit, "U");
    mc->get_expression(4, big, sizeof big);
    EXPECT_STREQ(big, "");
}

// A remote unit text of two bytes: nothing beyond them is read, the rest of the cell is zero.
TEST_F(MathCells, AShortUnitTextIsReadOnlyToItsLength) {
    const char remote[] = {'m', 'V', 'Q', 'Q'};  // the caller's length stops before the Qs
    ASSERT_TRUE(mc->set_expression_unit(5, remote, 2, false));
    char unit[16];
    std::memset(unit, 0x55, sizeof unit);
    mc->get_expression_unit(5, unit, sizeof unit);
    EXPECT_EQ(std::string(unit, 2), "mV");
    for (int i = 2; i < 16; ++i)
        EXPECT_EQ(unit[i], 0) << i;
}

// Remote commands hand in any channel number: outside 4..7 nothing changes and the answer is 0.
TEST_F(MathCells, ChannelsOutside4To7AreRefused) {
    const char text[] = "CH1";
    for (int ch : {-1, 0, 3, 8, 12, 255}) {
        EXPECT_EQ(mc->set_math_type(ch, 1, false), 0) << ch;
        EXPECT_EQ(mc->set_src1(ch, 2, false), 0) << ch;
        EXPECT_EQ(mc->set_base_opt(ch, 2, false), 0) << ch;
        EXPECT_EQ(mc->set_expression(ch, text, 3, false), 0) << ch;
        EXPECT_EQ(mc->step_filter_coeff(ch, 5, 1, false), 0) << ch;
        EXPECT_EQ(mc->get_src1(ch), 0) << ch;
        EXPECT_EQ(mc->get_math_unit(ch, false), 0) << ch;
        mc->set_auto_scale_request(ch, 1);
        EXPECT_EQ(mc->get_auto_scale_request(ch), 0) << ch;
    }
    EXPECT_EQ(mc->set_expression(4, text, 0, false), 0);
    EXPECT_EQ(mc->set_expression(4, nullptr, 3, false), 0);
    char out[8];
    EXPECT_EQ(mc->get_expression(4, out, 0), 0);
    EXPECT_EQ(mc->get_expression(4, nullptr, 8), 0);
    char expr[100];
    mc->get_expression(4, expr, sizeof expr);
    EXPECT_STREQ(expr, "");
}

TEST_F(MathCells, FilterCoefficientsKeepTheLowerBelowTheUpper) {
    struct Case {
        int delta, which, low, high;
    } cases[] = {
        {+5, 1, 50, 57}, {-10, 1, 41, 42}, {+100, 0, 98, 99}, {-100, 0, 1, 52}, {-100, 1, 1, 2},
    };
    for (const Case& c : cases) {
        // From 1/1 to 50/52.
        mc->step_filter_coeff(4, 51 - mc->get_filter_coeff_high(4), 1, false);
        mc->step_filter_coeff(4, 50 - mc->get_filter_coeff_low(4), 0, false);
        mc->step_filter_coeff(4, 52 - mc->get_filter_coeff_high(4), 1, false);
        ASSERT_EQ(mc->get_filter_coeff_low(4), 50);
        ASSERT_EQ(mc->get_filter_coeff_high(4), 52);
        EXPECT_EQ(mc->step_filter_coeff(4, c.delta, c.which, false), 1);
        EXPECT_EQ(mc->get_filter_coeff_low(4), c.low) << c.delta << " " << c.which;
        EXPECT_EQ(mc->get_filter_coeff_high(4), c.high) << c.delta << " " << c.which;
    }
}

MathSource source(std::vector<float>& v, int zero, float volts, const DATA_ZOOM_INFO* info) {
    MathSource s;
    s.data = v.data();
    s.zero = static_cast<std::int16_t>(zero);
    s.volts = volts;
    s.info = info;
    return s;
}

TEST_F(MathCells, BasicOperationPointByPoint) {
    DATA_ZOOM_INFO info{};
    info.Left = 0;
    const float r = 1.0f;  // 500 V per division: 1 V per code
    struct Case {
        int op;
        float a, b;
        int zero_a;
        float want;  // FLT_MAX: invalid
    } cases[] = {
        {0, 2548, 2248, 2048, 2748},      // 500 V + 200 V
        {1, 2548, 2248, 2048, 2348},      // 500 V - 200 V
        {2, 2058, 2051, 2048, 2078},      // 10 V * 3 V
        {3, 2548, 2298, 2048, 2050},      // 500 V / 250 V
        {3, 2548, 2548, 2048, 2049},      // equal operands: 1 / r
        {3, 2548, 2048, 2048, FLT_MAX},   // zero volts divisor: never drawn, never infinite
        {0, 0.0f, 2248, 2048, FLT_MAX},   // a code of exactly 0
        {0, FLT_MAX, 2248, 2048, FLT_MAX},
        {0, 4095, 2248, 4095, FLT_MAX},   // zero off the ADC range: 4095 is clipped
        {0, 4095, 2248, 2048, 2048 + 2047 + 200},  // zero on the range: no clipping
    };
    for (const Case& c : cases) {
        mc->set_src1(4, 0, false);
        mc->set_src2(4, 1, false);
        mc->set_base_opt(4, c.op, false);
        std::vector<float> a(4, c.a), b(4, c.b), out(4, -1.0f);
        MathSource o = source(out, 2048, r, &info);
        binary_calulate(4, o, source(a, c.zero_a, 1.0f, &info), source(b, 2048, 1.0f, &info), 4);
        for (float v : out)
            EXPECT_FLOAT_EQ(v, c.want) << "op " << c.op << " a " << c.a << " b " << c.b;
    }
    // The quotient of a channel by itself is a flat line, clipped points included.
    mc->set_src2(4, 0, false);
    mc->set_base_opt(4, 3, false);
    std::vector<float> a = {4095, 0, FLT_MAX, 100}, out(4, 0);
    MathSource o = source(out, 2048, 0.5f, &info);
    binary_calulate(4, o, source(a, 4095, 1.0f, &info), source(a, 4095, 1.0f, &info), 4);
    for (float v : out)
        EXPECT_FLOAT_EQ(v, 2050.0f);
}

// Math settings live in the EEPROM, the expression texts in their files.
TEST_F(MathCells, SettingsComeBackAfterARestart) {
    root.write(SimI2cTransport::DEVICE_NODE, "");
    sim_i2c().eeprom().clear_faults();
    sim_i2c().eeprom().power_on();
    sim_i2c().eeprom().fill(0xFF);
    sim_i2c().fail_open(false);
    sim_install_i2c();
    auto restart = [&] {
        math_controller_destroy_for_test();
        sys_param_reset_for_restart();
        dev_eeprom_reset_for_restart();
        create_dev_eeprom();
        math_controller_init();
        mc = get_math_controller();
        sys_param_init();
    };
    restart();
    EXPECT_EQ(mc->get_src1(6), 0);
    mc->set_math_type(6, 2, true);
    mc->set_src1(6, 2, true);
    mc->set_src2(6, 3, true);
    mc->set_base_opt(6, 3, true);
    mc->set_filter_type(6, 2, true);
    mc->step_filter_coeff(6, 30, 1, true);
    mc->set_advance_range(6, 1, true);
    mc->set_math_active_ch(6, true);
    mc->set_expression(6, "CH1*2", 5, true);
    mc->set_expression_unit(6, "Pa", 2, true);
    restart();
    EXPECT_EQ(mc->get_math_type(6), 2);
    EXPECT_EQ(mc->get_src1(6), 2);
    EXPECT_EQ(mc->get_src2(6), 3);
    EXPECT_EQ(mc->get_base_opt(6), 3);
    EXPECT_EQ(mc->get_filter_type(6), 2);
    EXPECT_EQ(mc->get_filter_coeff_high(6), 31);
    EXPECT_EQ(mc->get_advance_range(6), 1);
    EXPECT_EQ(mc->get_math_active_ch(), 6);
    EXPECT_EQ(mc->get_src1(4), 0);
    char text[100];
    mc->get_expression(6, text, sizeof text);
    EXPECT_STREQ(text, "CH1*2");
    mc->get_expression_unit(6, text, 16);
    EXPECT_STREQ(text, "Pa");
    math_controller_destroy_for_test();
    dev_eeprom_reset_for_restart();
    osc::set_i2c_transport(nullptr);
}

} // namespace
