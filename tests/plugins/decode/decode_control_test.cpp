// The decode controller's rules over several cells: the search engine's two lines, the order
// and screen limits of the thresholds, voltages, knob steps, scale changes, the bus switch,
// the commands each setter marks and the copy from the trigger.
#include "tests/plugins/decode/decode_fixture.h"

#include "usr_lib/Assistant.h"
#include "plugins/decode/DecodeLayers.h"
#include "core/trigger/TriggerControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YLinks.h"
#include "core/hardware/hw_command_table.h"
#include "data/sys_param/sys_param.h"

#include <algorithm>
#include <cmath>

namespace {

int count_of(const std::vector<int>& v, int id) { return static_cast<int>(std::count(v.begin(), v.end(), id)); }

} // namespace

TEST_F(DecodeTest, SearchEngineLinesNeverShareASource) {
    sys_param_init();
    ASSERT_TRUE(dc->model().set_decode_src(4, 0, 2, false));
    ASSERT_TRUE(dc->model().set_decode_src(4, 1, 1, false));
    EXPECT_TRUE(dc->set_decode_src(4, 0, 1, true));  // line 0 := CH2
    EXPECT_EQ(dc->get_decode_src(4, 0), 1);
    EXPECT_EQ(dc->get_decode_src(4, 1), 0) << "displaced to CH1";
    EXPECT_EQ(pushed, std::vector<int>{kHwCmdSearch});
    // With line 0 on CH1, line 1 := CH1 moves line 0 to CH2.
    dc->model().set_decode_src(4, 0, 0, false);
    dc->model().set_decode_src(4, 1, 3, false);
    EXPECT_TRUE(dc->set_decode_src(4, 1, 0, true));
    EXPECT_EQ(dc->get_decode_src(4, 0), 1);
    EXPECT_EQ(dc->get_decode_src(4, 1), 0);
    // Decode buses take the same source on several lines.
    clear_records();
    EXPECT_TRUE(dc->set_decode_src(1, 0, 5, true));
    EXPECT_TRUE(dc->set_decode_src(1, 1, 5, true));
    EXPECT_EQ(dc->get_decode_src(1, 0), 5);
    EXPECT_EQ(dc->get_decode_src(1, 1), 5);
    EXPECT_EQ(pushed, (std::vector<int>{kHwCmdDecode, kHwCmdDecode}));
    EXPECT_FALSE(dc->set_decode_src(1, 0, 20, true)) << "no source 20";
}

TEST_F(DecodeTest, ThresholdLevelsKeepTheirOrderAndVoltages) {
    sys_param_init();
    channels[0].volts_per_div = 2.0;
    dc->set_bus_position(0, 0, 400, false);
    dc->set_bus_position(0, 1, 0, false);
    clear_records();
    EXPECT_TRUE(dc->set_bus_position(0, 1, 600, true));
    EXPECT_EQ(dc->get_decode_level(0, 0), 600);
    EXPECT_EQ(dc->get_decode_level(0, 1), 600);
    EXPECT_FLOAT_EQ(static_cast<float>(dc->model().get_decode_level_volts(0, 0)), 2.4f);
    EXPECT_FLOAT_EQ(static_cast<float>(dc->model().get_decode_level_volts(0, 1)), 2.4f);
    EXPECT_TRUE(dc->set_bus_position(0, 0, -100, true));
    EXPECT_EQ(dc->get_decode_level(0, 1), -100);
    EXPECT_FLOAT_EQ(static_cast<float>(dc->model().get_decode_level_volts(0, 1)), -0.4f);
    EXPECT_EQ(pushed, (std::vector<int>{kHwCmdDecode, kHwCmdDecode}));
    // Channel 4 reads channel 0's record, 5 reads nothing.
    EXPECT_EQ(dc->get_decode_level(4, 0), -100);
    EXPECT_EQ(dc->get_decode_level(5, 0), 0);
    EXPECT_FALSE(dc->set_bus_pos(4, 0, 10, true));
}

TEST_F(DecodeTest, PositionsStayOnTheScreenAndConvertToVolts) {
    sys_param_init();
    channels[1].zero = 500;
    struct Case {
        int in, out;
        bool prompt;
    } cases[] = {{1500, 1500, false}, {-2500, -2500, false}, {1600, 1500, true}, {-2600, -2500, true}};
    for (const Case& c : cases) {
        prompts.clear();
        EXPECT_EQ(dc->clamp_decode_level_position(1, c.in), c.out) << c.in;
        EXPECT_EQ(prompts.size(), c.prompt ? 1u : 0u) << c.in;
        if (c.prompt)
            EXPECT_EQ(prompts[0], DECODE_PROMPT_LIMIT);
    }
    channels[2].volts_per_div = 2.0;
    dc->model().set_decode_level_code(2, 0, 250, false);
    double v = 0;
    dc->bus_calc_voltage(2, 0, &v);
    EXPECT_DOUBLE_EQ(v, 1.0);
    LogicValue lv;
    EXPECT_DOUBLE_EQ(dc->get_dcd_voltage(2, 0, &lv), 1.0);
    EXPECT_EQ(lv.oUnit.unit, 3);
    char text[32];
    EXPECT_EQ(dc->get_voltage_str(2, 0, text, sizeof text), 1);
    EXPECT_STREQ(text, "1V");
    EXPECT_EQ(dc->get_voltage_str(2, 0, nullptr, 0), 0);
}

TEST_F(DecodeTest, KnobStepsMoveOnePixelRow) {
    sys_param_init();
    struct Case {
        int steps;
        bool inverted;
        int expected;
    } cases[] = {{1, false, 9}, {-1, false, -9}, {53, false, 500}, {1, true, -9}, {53, true, -500}};
    for (const Case& c : cases) {
        channels[3].inverted = c.inverted;
        dc->model().set_decode_level_code(3, 0, 0, false);
        dc->model().set_decode_level_code(3, 1, -1000, false);
        dc->adjust_position_steps(3, 0, c.steps);
        EXPECT_EQ(dc->get_decode_level(3, 0), c.expected) << c.steps << (c.inverted ? " inverted" : "");
    }
}

TEST_F(DecodeTest, ThresholdKeepsItsVoltageThroughARealScaleChange) {
    sys_param_init();
    std::unique_ptr<YControl> y(new YControl());
    WithDecodeYLinks<YLinks> ylinks;
    set_y_links(&ylinks);
    dc->set_links(decode_core_links(y.get()));
    // The layer asks the process's controller.
    create_decode_control();
    DecodeControl* live = DecodeControl::instance();
    live->set_links(decode_core_links(y.get()));
    YModel* m = y->get_model(0);
    m->set_probe(1, false);
    m->set_scale(9, false);  // 1 V per division
    m->set_active(true, false);
    live->set_bus_position(0, 0, 500, false);
    live->set_bus_position(0, 1, -250, false);
    ASSERT_DOUBLE_EQ(live->model().get_decode_level_volts(0, 0), 1.0);
    ASSERT_TRUE(y->adjust_scale(0, -1));  // one step down: 0.5 V per division
    ASSERT_DOUBLE_EQ(y->get_scale_value(0), 0.5);
    EXPECT_EQ(live->get_decode_level(0, 0), 1000);
    EXPECT_EQ(live->get_decode_level(0, 1), -500) << "the lower level keeps its voltage too";
    EXPECT_DOUBLE_EQ(live->model().get_decode_level_volts(0, 1), -0.5);
    set_y_links(nullptr);
    live->set_links(DecodeLinks{});  // the vertical controller goes with this test
}

// The threshold a channel shows is in volts at the probe tip. A probe change keeps the position
// (the voltage shown follows the factor); a scale change after it keeps the voltage shown.
TEST_F(DecodeTest, ThresholdVoltsAtTheProbeTipThroughProbeAndScaleChanges) {
    sys_param_init();
    std::unique_ptr<YControl> y(new YControl());
    WithDecodeYLinks<YLinks> ylinks;
    set_y_links(&ylinks);
    create_decode_control();
    DecodeControl* live = DecodeControl::instance();
    live->set_links(decode_core_links(y.get()));
    struct Row {
        float probe_set, probe_after;
    } rows[] = {{1, 1}, {10, 10}, {1, 10}, {10, 1}, {0.5f, 100}, {1000, 0.25f}};
    YModel* m = y->get_model(1);
    m->set_active(true, false);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "probe " << r.probe_set << " then " << r.probe_after);
        m->set_probe(r.probe_set, false);
        m->set_scale(9, false);  // 1 V per division at the input
        const double tip_per_div = r.probe_set;
        ASSERT_DOUBLE_EQ(y->get_scale_value(1), tip_per_div);
        live->set_bus_position(1, 0, 400, false);
        live->set_bus_position(1, 1, -300, false);
        double high = 0, low = 0;
        live->bus_calc_voltage(1, 0, &high);
        live->bus_calc_voltage(1, 1, &low);
        EXPECT_NEAR(high, 0.8 * tip_per_div, 1e-6 * tip_per_div);

        m->set_probe(r.probe_after, true);
        const double k = static_cast<double>(r.probe_after) / r.probe_set;
        EXPECT_EQ(live->get_decode_level(1, 0), 400) << "a probe change keeps the position";
        double shown = 0;
        live->bus_calc_voltage(1, 0, &shown);
        EXPECT_NEAR(shown, high * k, 1e-6 * std::fabs(high * k));

        ASSERT_TRUE(y->adjust_scale(1, -1));  // 0.5 V per division at the input
        EXPECT_EQ(live->get_decode_level(1, 0), 800);
        EXPECT_EQ(live->get_decode_level(1, 1), -600);
        double high_after = 0, low_after = 0;
        live->bus_calc_voltage(1, 0, &high_after);
        live->bus_calc_voltage(1, 1, &low_after);
        EXPECT_NEAR(high_after, high * k, 1e-5 * std::fabs(high * k));
        EXPECT_NEAR(low_after, low * k, 1e-5 * std::fabs(low * k));
    }
    set_y_links(nullptr);
    live->set_links(DecodeLinks{});
}

// A restart between the probe change and the scale change: the factor the voltages were
// stored at comes back with them, so the scale change still keeps the voltage shown.
TEST_F(DecodeTest, ThresholdVoltsAtTheProbeTipThroughARestartAfterAProbeChange) {
    struct Row {
        double probe_set, probe_after;
    } rows[] = {{1, 10}, {10, 1}, {2.5, 2.5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "probe " << r.probe_set << " then " << r.probe_after);
        sys_param_init();
        channels[1].probe = r.probe_set;
        channels[1].volts_per_div = r.probe_set;  // 1 V per division at the input
        dc->set_bus_position(1, 0, 400, false);
        dc->set_bus_position(1, 1, -300, false);
        channels[1].probe = r.probe_after;  // the probe change keeps the positions
        channels[1].volts_per_div = r.probe_after;
        double high = 0, low = 0;
        dc->bus_calc_voltage(1, 0, &high);
        dc->bus_calc_voltage(1, 1, &low);

        dc.reset();
        restart();
        make_control();
        sys_param_init();
        channels[1].volts_per_div = r.probe_after / 2;  // 0.5 V per division at the input
        dc->update_level_by_scale(1);
        EXPECT_EQ(dc->get_decode_level(1, 0), 800);
        EXPECT_EQ(dc->get_decode_level(1, 1), -600);
        double high_after = 0, low_after = 0;
        dc->bus_calc_voltage(1, 0, &high_after);
        dc->bus_calc_voltage(1, 1, &low_after);
        EXPECT_NEAR(high_after, high, 1e-5 * std::fabs(high));
        EXPECT_NEAR(low_after, low, 1e-5 * std::fabs(low));
        dc.reset();
        restart();
        make_control();
    }
}

TEST_F(DecodeTest, CommandsMarkedBySetters) {
    sys_param_init();
    EXPECT_TRUE(dc->set_decode_type(0, DECODE_TYPE_CAN, true));
    EXPECT_EQ(pushed, std::vector<int>{kHwCmdDecodeType}) << "a type change pushes only 31";
    struct Case {
        const char* what;
        std::function<void()> set;
        int expected;
    } cases[] = {
        {"UART rate", [&] { dc->set_uart_baudrate(0, 9600, false); }, kHwCmdDecode},
        {"SPI idle time", [&] { dc->set_spi_idle_time(0, 100, false); }, 0},
        {"LIN polarity", [&] { dc->set_lin_signal_type(0, DECODE_POL_NEGATIVE, false); }, 0},
        {"display format", [&] { dc->set_dis_format(0, DECODE_FMT_DEC, false); }, 0},
        {"bus position", [&] { dc->set_bus_line_pos(0, 10, false); }, 0},
        {"event list switch", [&] { dc->set_event_list_switch(0, DECODE_ON, false); }, 0},
        {"I2S data", [&] { std::uint8_t b[5] = {1}; dc->set_i2s_data(0, b, 5, false); }, kHwCmdDecode},
        {"CAN XL rate", [&] { dc->set_can_xl_bit_rate(0, 2000000, false); }, kHwCmdDecode},
    };
    for (const Case& c : cases) {
        clear_records();
        c.set();
        EXPECT_EQ(pushed, c.expected ? std::vector<int>{c.expected} : std::vector<int>{}) << c.what;
    }
}

TEST_F(DecodeTest, SwitchingABusOffSwitchesItsEventListOff) {
    sys_param_init();
    dc->set_event_list_switch(2, DECODE_ON, false);
    clear_records();
    EXPECT_TRUE(dc->set_decode_bus_switch(2, true, true));
    EXPECT_EQ(pushed, (std::vector<int>{kHwCmdDecode, kHwCmdIoAndLeds}));
    EXPECT_EQ(dc->get_event_list_switch(2), DECODE_ON);
    clear_records();
    EXPECT_TRUE(dc->set_decode_bus_switch(2, false, true));
    EXPECT_EQ(dc->get_bus_switch(2), DECODE_OFF);
    EXPECT_EQ(dc->get_event_list_switch(2), DECODE_OFF);
    EXPECT_EQ(pushed, std::vector<int>{kHwCmdIoAndLeds});
    clear_records();
    EXPECT_TRUE(dc->set_decode_bus_switch(4, true, true));
    EXPECT_EQ(pushed, (std::vector<int>{kHwCmdSearch, kHwCmdIoAndLeds}));
}

TEST_F(DecodeTest, LineCountsDualThresholdsAndActiveSource) {
    sys_param_init();
    struct Case {
        eDecodeType type;
        int lines;
        bool dual;
    } cases[] = {{DECODE_TYPE_UART, 1, false}, {DECODE_TYPE_I2C, 2, false}, {DECODE_TYPE_SPI, 3, false},
                 {DECODE_TYPE_I2S, 4, false},  {DECODE_TYPE_I3C, 2, false}, {DECODE_TYPE_MIL1553, 1, true},
                 {DECODE_TYPE_ARINC429, 1, true}};
    for (const Case& c : cases) {
        dc->set_decode_type(1, c.type, false);
        EXPECT_EQ(dc->get_line_count(1), c.lines) << int(c.type);
        EXPECT_EQ(dc->is_dual_threshold(1), c.dual) << int(c.type);
    }
    search_type = 5;
    EXPECT_EQ(dc->get_line_count(4), 2);
    search_type = 3;
    EXPECT_TRUE(dc->is_dual_threshold(4));
    // I2C with SCL on D1 and SDA on CH3.
    dc->set_decode_type(0, DECODE_TYPE_I2C, false);
    dc->set_decode_src(0, 0, 5, false);
    dc->set_decode_src(0, 1, 2, false);
    EXPECT_EQ(dc->get_active_source(0), 0) << "nothing delivers data";
    channels[2].on = true;
    EXPECT_EQ(dc->get_active_source(0), 2);
    la_on = true;
    EXPECT_EQ(dc->get_active_source(0), 5);
}

TEST_F(DecodeTest, ResetPutsChannelIIntoLineIOfBusI) {
    sys_param_init();
    dc->reset_decode_src();
    for (int i = 0; i < 4; ++i)
        for (int line = 0; line < 4; ++line)
            EXPECT_EQ(dc->get_decode_src(i, line), line == i ? i : 0) << i << " " << line;
}

TEST_F(DecodeTest, CopyFromTheTrigger) {
    TriggerControl tc([](int) { return true; });
    dc->set_trigger_control(&tc);
    sys_param_init();
    dc->set_decode_bus_id(1, false);
    dc->set_decode_type(1, DECODE_TYPE_SPI, false);
    tc.model().set_trigger_src(0, 0, 1, false);   // clock on CH2
    tc.model().set_trigger_src(0, 1, 6, false);   // MOSI on D2
    tc.model().set_trigger_src(0, 2, 3, false);   // CS on CH4
    tc.model().set_level_position(0, 0, 0, 300, false);
    tc.model().set_level_position(0, 2, 0, -200, false);
    tc.set_spi_bit_wide(12, false);
    tc.set_spi_decode_bit_order(1, false);
    tc.set_spi_bit_order(1, false);  // framing by CS
    tc.set_spi_idle_time(1000, false);
    tc.set_spi_clk_polarity(2, false);  // beyond the decode cell's range: clamped, not wrapped
    clear_records();
    dc->copy_trigger_settings();
    EXPECT_EQ(dc->get_decode_src(1, 0), 1);
    EXPECT_EQ(dc->get_decode_src(1, 1), 6);
    EXPECT_EQ(dc->get_decode_src(1, 2), 3);
    EXPECT_EQ(dc->get_decode_level(1, 0), 300);
    EXPECT_EQ(dc->get_decode_level(3, 0), -200);
    EXPECT_EQ(dc->get_spi_bit_width(1), 12);
    EXPECT_EQ(dc->get_spi_bit_order(1), DECODE_MSB_FIRST);
    EXPECT_EQ(dc->get_spi_idle(1), SPI_FRAME_CS);
    EXPECT_EQ(dc->get_spi_idle_time(1), 1000u);
    EXPECT_EQ(dc->get_spi_clk_polarity(1), DECODE_POL_NEGATIVE);
    EXPECT_EQ(pushed.back(), kHwCmdDecode);
    // A digital row copies the source but writes no threshold.
    EXPECT_EQ(dc->get_decode_level(6, 0), 0);
    // Manchester compare values wider than the decode cell saturate at its top.
    dc->set_decode_type(1, DECODE_TYPE_MANCHESTER, false);
    tc.set_man_header(0x1234, false);
    tc.set_trg_man_baud_rate(9600, false);
    dc->copy_trigger_settings();
    EXPECT_EQ(dc->get_man_header(1), 255);
    EXPECT_EQ(dc->get_man_baud_rate(1), 9600u);
    dc->set_trigger_control(nullptr);
}
