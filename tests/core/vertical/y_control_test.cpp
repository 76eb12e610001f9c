#include "core/vertical/MathChModel.h"
#include "core/vertical/PhyChModel.h"
#include "core/horizontal/XControl.h"
#include "core/horizontal/XLinks.h"
#include "core/vertical/YCoreProvider.h"
#include "core/vertical/YXLinks.h"
#include "tests/core/vertical/y_fixture.h"
#include "core/vertical/y_scale_table.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

TEST(YScaleTable, FindsAndClampsRows) {
    struct Case {
        double mv;
        int index;
    };
    for (Case c : {Case{0.3, -1}, Case{300, 8}, Case{1, 0}, Case{6e6, 20}, Case{500, 8}, Case{0, -18},
                   Case{2.1e-6, -16}, Case{1.001, 1}})
        EXPECT_EQ(find_yscale_index(c.mv), c.index) << c.mv;
    // A scale read as volts per division ("%e") and sent back is the row it was read from:
    // 2e-9 V/div (2e-6 mV) found the 5e-9 row, and 10 uV/div the 20 uV one.
    for (int i = kYScaleMin; i <= kYScaleMax; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%e", static_cast<double>(get_yscale_volt(i) / 1000.0f));
        EXPECT_EQ(find_yscale_index(std::strtod(text, nullptr) * 1000.0), i) << text;
        EXPECT_EQ(find_yscale_index(get_yscale_volt(i)), i) << i;
    }
    EXPECT_FLOAT_EQ(get_yscale_volt(-30), 1e-6f);
    EXPECT_FLOAT_EQ(get_yscale_volt(25), 5e6f);
    float d = 1, c2 = 1;
    EXPECT_FLOAT_EQ(get_yscale_entry(8, &d, &c2), 500);
    EXPECT_EQ(d, -150);
    EXPECT_EQ(c2, 100);
    get_yscale_entry(14, &d, &c2);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(c2, 0);
}

TEST_F(YTest, ModelCellsClampAndStartWhereTheyShould) {
    m(0)->set_scale(25, false);
    EXPECT_EQ(m(0)->get_scale(), 20);
    m(0)->set_scale(-5, false);
    EXPECT_EQ(m(0)->get_scale(), -1);
    EXPECT_EQ(m(8)->get_scale(), -17);
    EXPECT_EQ(m(4)->get_scale(), 7);
    m(4)->set_scale(-20, false);
    EXPECT_EQ(m(4)->get_scale(), -17);
    EXPECT_FLOAT_EQ(m(4)->get_probe(), 1.0f);
    EXPECT_EQ(m(9)->get_custom_bw(), 50u);
    EXPECT_EQ(m(12)->get_colour(), 0xFF0000u);
    EXPECT_TRUE(m(0)->is_physical());
    EXPECT_FALSE(m(12)->is_physical());
    for (int id = 16; id < 22; ++id)
        EXPECT_EQ(m(id), nullptr) << id;
    EXPECT_EQ(m(22), nullptr);
    EXPECT_EQ(m(-1), nullptr);
}

TEST_F(YTest, AnalogModelRefusesIdsAboveTheInputs) {
    testing::internal::CaptureStdout();
    PhyChModel bad("CH5", 4, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error: _id >= PHY_CH_COUNT\r\n");
    EXPECT_FALSE(bad.has_cells());
    EXPECT_EQ(bad.get_scale(), 0);
}

TEST_F(YTest, LabelIsAlwaysTerminatedWithinTheCallersBuffer) {
    const char* full = "ABCDEFGHIJKLMNOPQRS"; // longer than a label holds
    EXPECT_TRUE(m(0)->set_label(full, 19, false));
    char buf[32];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(m(0)->get_label(buf, 15), 0);
    EXPECT_EQ(m(0)->get_label(nullptr, 17), 0);
    EXPECT_EQ(m(0)->get_label(buf, 17), 16);
    EXPECT_STREQ(buf, "ABCDEFGHIJKLMNOP");
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(m(0)->get_label(buf, 16), 15);
    EXPECT_EQ(buf[15], '\0');
}

TEST_F(YTest, CoarseKnobStopsAtTheTableEndsAndTheInputCeiling) {
    m(0)->set_scale(12, false);
    EXPECT_FALSE(y->adjust_scale(0, 1));
    EXPECT_EQ(m(0)->get_scale(), 12);
    EXPECT_EQ(last_prompt(), prompt_text(49));
    m(0)->set_impedance(1, false);
    EXPECT_FALSE(y->adjust_scale(0, 1));
    EXPECT_EQ(m(0)->get_scale(), 9);
    m(0)->set_scale(0, false);
    EXPECT_FALSE(y->adjust_scale(0, -3));
    EXPECT_EQ(m(0)->get_scale(), -1);
    drain_prompts();
    EXPECT_TRUE(y->adjust_scale(0, 2));
    EXPECT_EQ(m(0)->get_scale(), 1);
    EXPECT_EQ(last_prompt(), "");
    // Math channels step within -17..20.
    m(4)->set_scale(19, false);
    EXPECT_FALSE(y->adjust_scale(4, 3));
    EXPECT_EQ(m(4)->get_scale(), 20);
    EXPECT_EQ(last_prompt(), prompt_text(49));
    m(4)->set_scale(-16, false);
    EXPECT_FALSE(y->adjust_scale(4, -3));
    EXPECT_EQ(m(4)->get_scale(), -17);
}

TEST_F(YTest, KnobStepsAreRefusedWhilePassFailOrRecordingRun) {
    links.pf_running = true;
    EXPECT_FALSE(y->adjust_scale(0, 1));
    EXPECT_EQ(last_prompt(), prompt_text(42));
    EXPECT_EQ(y->move_position(1, 10), 0);
    links.pf_running = false;
    links.recording = true;
    EXPECT_FALSE(y->adjust_scale(0, 1));
    EXPECT_EQ(y->set_scale_value(0, true, 1.0), 0);
    EXPECT_EQ(m(0)->get_scale(), 7);
    EXPECT_TRUE(y->adjust_scale(0, 0)); // re-apply still runs
}

TEST_F(YTest, FineKnobReexpressesTheCountAgainstTheUpperRow) {
    m(0)->set_coarse_en(1, false);
    EXPECT_TRUE(y->adjust_scale(0, 1));
    EXPECT_EQ(m(0)->get_scale(), 8);
    EXPECT_EQ(m(0)->get_fine(), -149);
    EXPECT_NEAR(y->get_scale_div_volt(0), 0.202, 1e-6);
    // Down past the divisor: one table step down with fine 0.
    m(0)->set_fine(-100, false);
    m(0)->set_scale(7, false);
    EXPECT_TRUE(y->adjust_scale(0, -1));
    EXPECT_EQ(m(0)->get_scale(), 6);
    EXPECT_EQ(m(0)->get_fine(), 0);
    // 50 ohm at the ceiling: prompt, fine back to 0.
    m(0)->set_impedance(1, false);
    m(0)->set_scale(9, false);
    drain_prompts();
    y->adjust_scale(0, 1);
    EXPECT_EQ(m(0)->get_scale(), 9);
    EXPECT_EQ(m(0)->get_fine(), 0);
    EXPECT_EQ(last_prompt(), prompt_text(49));
}

TEST_F(YTest, ScaleFromVolts) {
    m(0)->set_coarse_en(1, false);
    EXPECT_EQ(y->set_scale_value(0, true, 0.3), 1);
    EXPECT_EQ(m(0)->get_scale(), 8);
    EXPECT_EQ(m(0)->get_fine(), -100);
    EXPECT_NEAR(y->get_scale_value(0), 0.3, 1e-6);
    m(0)->set_coarse_en(0, false);
    m(0)->set_probe(10, false);
    EXPECT_EQ(y->set_scale_value(0, true, 2.0), 1);
    EXPECT_EQ(m(0)->get_scale(), 7);
    EXPECT_NEAR(y->get_scale_value(0), 2.0, 1e-6);
    // Beyond the table: the last row, reported as not applied in full.
    EXPECT_EQ(y->set_scale_value(4, true, 1e5), 0);
    EXPECT_EQ(m(4)->get_scale(), 20);
}

TEST_F(YTest, PositionClampsAndPixelMovesTruncate) {
    m(0)->set_active(true, false);
    m(0)->set_position(3900, false);
    EXPECT_EQ(y->move_position(0, 200), 1);
    EXPECT_EQ(m(0)->get_position(), 4000);
    EXPECT_EQ(last_prompt(), prompt_text(49));
    struct Case {
        int pixels, moved;
    };
    for (Case c : {Case{53, 500}, Case{1, 9}, Case{-1, -9}}) {
        m(1)->set_position(0, false);
        EXPECT_EQ(y->move_position_pixels(1, c.pixels), 1);
        EXPECT_EQ(m(1)->get_position(), c.moved) << c.pixels;
    }
    // The current channel only moves while it is on.
    ChannelOrder::instance().select_channel_unchecked(2);
    EXPECT_EQ(y->move_position(2, 100), 1);
    EXPECT_EQ(m(2)->get_position(), 0);
    ChannelOrder::instance().select_channel_unchecked(0);
}

TEST_F(YTest, IdsWithoutAModelChangeNothing) {
    for (int id : {16, 21, 22, 23, 40}) {
        EXPECT_FALSE(y->adjust_scale(id, 1)) << id;
        EXPECT_EQ(y->set_scale_value(id, true, 1.0), 0) << id;
        EXPECT_EQ(y->move_position(id, 10), 1) << id;
        EXPECT_FALSE(y->set_bandwidth_limit(id, 1, true)) << id;
        EXPECT_FALSE(y->apply_channel_active(id, true, true)) << id;
        EXPECT_EQ(y->get_scale_value(id), 0) << id;
    }
}

TEST_F(YTest, ClosingAnXySourceInXyModeKeepsItOpen) {
    sys_param_reset_for_restart();
    XControl x;
    y.reset();
    y.reset(new YControl());
    y->use_x_controller(&x);
    links.status = 0;
    y->set_channel_active(0, true);
    ASSERT_TRUE(m(0)->get_active());
    x.set_timebase_mode(1, false);
    ASSERT_EQ(x.get_timebase_mode(), 1);
    drain_prompts();
    y->set_channel_active(x.get_xy_source_x(), false);
    EXPECT_TRUE(m(x.get_xy_source_x())->get_active());
    EXPECT_EQ(last_prompt(), prompt_text(44));
    // The logic analyzer holds the inputs of CH3 and CH4.
    links.la = true;
    EXPECT_FALSE(y->apply_channel_active(2, true, true));
    EXPECT_EQ(last_prompt(), prompt_text(42));
    y.reset();
}

TEST_F(YTest, CustomBandwidthIsSharedByAllAnalogChannels) {
    for (int ch = 0; ch < 4; ++ch)
        m(ch)->set_active(true, false);
    links.mode = 4;
    links.depth = 3;
    EXPECT_TRUE(y->set_bandwidth_limit(1, 2, true));
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ(m(ch)->get_bandwidth(), 2) << ch;
    EXPECT_EQ(links.mode, 0);
    EXPECT_TRUE(y->has_custom_bandwidth_channel());
    EXPECT_TRUE(y->set_bandwidth_limit(2, 1, true));
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ(m(ch)->get_bandwidth(), 1) << ch;
    EXPECT_EQ(links.depth, 0);
    // The custom frequency: limited by the instrument and by 50 Hz, written to all four.
    EXPECT_TRUE(y->set_custom_bandwidth(0, 10, true));
    EXPECT_EQ(m(3)->get_custom_bw(), 50u);
    EXPECT_EQ(last_prompt(), prompt_text(49));
}

TEST_F(YTest, ExpandKeepsTheOffsetPerChannel) {
    links.expand = true;
    m(0)->set_position(301, false);
    m(1)->set_position(-101, false);
    m(0)->set_coarse_en(1, false);
    // 200 mV -> 100 mV: the position doubles.
    EXPECT_TRUE(y->adjust_scale(1, -1));
    EXPECT_EQ(m(1)->get_position(), -202);
    // A fine step that leaves a fraction: the fraction stays with its channel.
    y->adjust_scale(0, -7);
    const int after = m(0)->get_position();
    const double exact = 301.0 * 0.2 / y->get_scale_div_volt(0);
    EXPECT_EQ(after, static_cast<int>(std::trunc(exact)));
    EXPECT_TRUE(y->adjust_scale(1, 1));
    EXPECT_EQ(m(1)->get_position(), -101); // untouched by CH1's fraction
}

TEST_F(YTest, BiasFollowsStepsAndItsRange) {
    m(0)->set_scale(7, false); // 200 mV/div: range 25 V at 1 MOhm
    y->set_bias_voltage(0, 5, true);
    EXPECT_NEAR(m(0)->get_offset(), 0.002, 1e-6);
    y->set_bias_voltage(0, 100000, true);
    EXPECT_NEAR(m(0)->get_offset(), 25.0, 1e-4);
    m(0)->set_position(2500, false); // 5 divisions of 0.2 V use 1 V of the range
    EXPECT_NEAR(y->get_bias_range(0), 24.0, 1e-6);
    EXPECT_EQ(y->get_bias_range(5), 0);
}

TEST_F(YTest, FrontEndRecord) {
    m(0)->set_active(true, false);
    m(2)->set_active(true, false);
    m(0)->set_probe(0.5f, false);
    m(1)->set_probe(1000, false);
    m(2)->set_bandwidth(2, false);
    CHANNEL_HW_INFO info;
    y->get_channel_hw_info(&info, 0);
    EXPECT_EQ(info.open_mask, 0b0101);
    EXPECT_EQ(info.adc_mode, 2);
    EXPECT_FLOAT_EQ(info.probe_ratio, 0.5f);
    y->get_channel_hw_info(&info, 1);
    EXPECT_FLOAT_EQ(info.probe_ratio, 1000.0f);
    y->get_channel_hw_info(&info, 2);
    EXPECT_EQ(info.bandwidth_limit, 0);
    links.la = true;
    y->get_channel_hw_info(&info, 0);
    EXPECT_EQ(info.open_mask, 0b1101);
    EXPECT_EQ(info.adc_mode, 3);
}

TEST_F(YTest, SeamsAnswerFromTheRealModels) {
    YControl* saved = y.get();
    (void)saved;
    create_y_controller();
    YControl* g = get_y_controller();
    ASSERT_NE(g, nullptr);
    g->get_model(1)->set_active(true, false);
    g->get_model(1)->set_bandwidth(2, false);
    WithVerticalXLinks<XLinks> xl;
    WithVerticalCore<AcqCoreProvider> core;
    EXPECT_TRUE(xl.channel_active(1));
    EXPECT_FALSE(xl.channel_active(16));
    EXPECT_TRUE(xl.has_custom_bandwidth_channel());
    EXPECT_EQ(xl.get_channel_states(), 0b0010u);
    EXPECT_TRUE(xl.set_vertical_position(1, 700, false));
    EXPECT_EQ(g->get_model(1)->get_position(), 700);
    EXPECT_TRUE(core.y_controller_exists());
    EXPECT_TRUE(core.channel_active(1));
    EXPECT_EQ(core.bandwidth_limit(1), 2);
    EXPECT_EQ(core.adc_mode(1), 1);
}

TEST_F(YTest, ScaleAndOffsetTexts) {
    m(0)->set_scale(7, false);
    m(0)->set_position(1000, false);
    char buf[32];
    ASSERT_TRUE(y->get_scale_str(0, buf, sizeof buf));
    const std::string scale = buf;
    EXPECT_NE(scale.find("200"), std::string::npos) << scale;
    EXPECT_NE(scale.find("mV"), std::string::npos) << scale;
    ASSERT_TRUE(y->get_offset_str(0, buf, sizeof buf));
    EXPECT_NE(std::string(buf).find("400"), std::string::npos) << buf;
    EXPECT_NEAR(y->get_offset(0), 0.4, 1e-6);
    LogicValue v;
    m(0)->set_unit(1, false);
    EXPECT_NEAR(y->get_scale_value(0, &v), 0.2, 1e-6);
    EXPECT_EQ(v.oUnit.unit, 12);
    EXPECT_EQ(v.oUnit.Multiple, 4);
    m(0)->set_unit(0, false);
    EXPECT_NEAR(y->get_scale_text(0), 0.2, 1e-9);
    y->show_scale_tip();
    PromptItem tip;
    ASSERT_TRUE(PromptManager::instance().pop_all(&tip, true));
    EXPECT_EQ(tip.text, scale + "/Div");
}

#include "board/sim/eeprom/SimI2cTransport.h"
#include "data/sys_param/dev_eeprom.h"
#include "platform/i2c_transport.h"

// Analog settings live in the EEPROM, the label in its file; reference settings start over.
TEST_F(YTest, SettingsSurviveARestartWhereTheyAreStored) {
    root.write(SimI2cTransport::DEVICE_NODE, "");
    sim_i2c().eeprom().clear_faults();
    sim_i2c().eeprom().power_on();
    sim_i2c().eeprom().fill(0xFF);
    sim_i2c().fail_open(false);
    sim_install_i2c();
    create_dev_eeprom();
    auto restart = [&] {
        y.reset();
        sys_param_reset_for_restart();
        dev_eeprom_reset_for_restart();
        create_dev_eeprom();
        y.reset(new YControl());
        sys_param_init();
    };
    restart();
    EXPECT_EQ(m(2)->get_scale(), 7);
    EXPECT_FLOAT_EQ(m(2)->get_probe(), 1.0f);
    m(2)->set_scale(3, true);
    m(2)->set_fine(-40, true);
    m(2)->set_probe(10, true);
    m(2)->set_offset(0.25f, true);
    m(2)->set_label("bus", 3, true);
    m(5)->set_position(-1200, true);
    m(9)->set_scale(4, true);
    restart();
    EXPECT_EQ(m(2)->get_scale(), 3);
    EXPECT_EQ(m(2)->get_fine(), -40);
    EXPECT_FLOAT_EQ(m(2)->get_probe(), 10.0f);
    EXPECT_FLOAT_EQ(m(2)->get_offset(), 0.25f);
    char label[17];
    EXPECT_EQ(m(2)->get_label(label, sizeof label), 3);
    EXPECT_STREQ(label, "bus");
    EXPECT_EQ(m(5)->get_position(), -1200);
    EXPECT_EQ(m(9)->get_scale(), -17);
    y.reset();
    dev_eeprom_reset_for_restart();
    osc::set_i2c_transport(nullptr);
}
