#include "core/hardware/AcqCoreProvider.h"
#include "tests/core/horizontal/x_fixture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <string>

namespace {

struct Timebase : AcqCoreProvider {
    double bw = 200e6, st = 0;
    double bandwidth_hz() override { return bw; }
    double sample_time_ps() override { return st; }
};

TEST_F(XTest, PointAndTimeConversions) {
    // Unlinked the conversions use their own fallbacks (50 and 125 points per division).
    EXPECT_EQ(x->point_to_time(375, 1e6), 2.5e6);
    EXPECT_EQ(x->time_to_point(1e6, 1e6), 375);
    link();
    EXPECT_EQ(x->point_to_time(500, 123.0), 0.0);
    EXPECT_EQ(x->point_to_time(375, 1e6), 1e6);
    EXPECT_EQ(x->point_to_time(625, 1e6), -1e6);
    struct Case {
        double scale, time;
        int point;
    } cases[] = {
        {1e6, 1e6, 375}, {1e6, -1e6, 625}, {1e6, 4000, 499}, {1e6, 3000, 500},
        {1e6, -0.5 * 1e6 / 125, 501}, {1e6, 0, 500}, {0, 1e6, 500},
        // Far off the screen the place saturates at the integer range.
        {1e6, 1e300, INT_MIN}, {1e6, -1e300, INT_MAX}, {1e-3, 1e9, INT_MIN},
        {1e6, HUGE_VAL, INT_MIN}, {1e6, -HUGE_VAL, INT_MAX}, {1e6, NAN, 500},
    };
    for (const Case& c : cases)
        EXPECT_EQ(x->time_to_point(c.scale, c.time), c.point) << c.scale << " " << c.time;
}

TEST_F(XTest, MinimumIndexFromBandwidthAndSampleInterval) {
    Timebase tb;
    set_acq_core_provider(&tb);
    struct Case {
        double bw, st;
        int index;
    } cases[] = {
        {200e6, 0, 10}, {500e6, 0, 8}, {350e6, 0, 9}, {50e6, 0, 9},
        // index 10 is 2 ns per division: 16 ps per point, 100-fold 1600 ps
        {200e6, 1600, 10}, {200e6, 1601, 11}, {200e6, 1e30, 45},
    };
    for (const Case& c : cases) {
        tb.bw = c.bw;
        tb.st = c.st;
        EXPECT_EQ(static_cast<int>(x->get_min_scale_index()), c.index) << c.bw << " " << c.st;
    }
    set_acq_core_provider(nullptr);
}

TEST_F(XTest, ModelRecordRefreshNeedsARunningLinkedAcquisition) {
    XModel* m = x->get_channel_model(0);
    EXPECT_EQ(m, x->get_channel_model(15));
    EXPECT_FALSE(x->update_model_record(m, 27, false));  // no acquisition system
    link();
    links.status = 0;
    EXPECT_FALSE(x->update_model_record(m, 27, false));
    EXPECT_FALSE(x->update_model_record(nullptr, 27, false));
    links.status = 1;
    links.depth = 100000;
    // The initially cached entry (27) is calculated before it is read: never merge 0.
    EXPECT_TRUE(x->update_model_record(m, 27, true));
    EXPECT_EQ(x->get_merge(0, true), 160);
    EXPECT_EQ(x->get_sample_time(0, true), 128000.0);
    EXPECT_EQ(x->get_scale_value(0, true), 1e9);
    EXPECT_EQ(x->get_merge(0, false), 1);
}

TEST_F(XTest, FreshSettingsAndCellLimits) {
    for (int ch = 0; ch < 4; ++ch) {
        EXPECT_EQ(x->get_scale_index(ch, false), 18);
        EXPECT_EQ(x->get_fine(ch, false), 0);
        EXPECT_EQ(x->get_time(ch, false), 0.0);
        EXPECT_EQ(x->get_depth(ch, false), 500);
        EXPECT_FALSE(x->get_fine_tuning(ch, false));
    }
    EXPECT_EQ(x->get_trigger_pos(0, false), 0);  // readable before the first depth sync
    EXPECT_EQ(x->get_timebase_mode(), 0);
    EXPECT_EQ(x->get_xy_source_x(), 0);
    EXPECT_EQ(x->get_xy_source_y(), 1);
    EXPECT_EQ(x->get_roll_en(), 1);
    EXPECT_FALSE(x->is_zoom_enabled());

    XModel* ch1 = x->model_by_id(0);
    ch1->cells(false).scale->set(9, false);
    EXPECT_EQ(ch1->cells(false).scale->get(), 10);
    ch1->cells(false).scale->set(46, false);
    EXPECT_EQ(ch1->cells(false).scale->get(), 45);
    ch1->cells(true).depth->set(200000000000LL, false);
    EXPECT_EQ(ch1->cells(true).depth->get(), 100000000000LL);
    ch1->cells(false).depth->set(200000000000LL, false);
    EXPECT_EQ(ch1->cells(false).depth->get(), 200000000000LL);

    // One shared timebase: a change through CH3 is the change of every id.
    link();
    x->set_scale_index(2, 21, false, true);
    EXPECT_EQ(x->get_scale_index(0, false), 21);
    EXPECT_EQ(x->get_scale_index(15, false), 21);
}

TEST_F(XTest, CellsAreCreatedInLayoutOrder) {
    // EEPROM addresses follow creation order.
    std::vector<std::pair<std::uint32_t, std::string>> cells;
    for (DataCellBase* c : DataCellBase::registered())
        if (c->storage() == CELL_STORE_EEPROM)
            cells.emplace_back(c->eeprom_addr(), c->name());
    std::sort(cells.begin(), cells.end());
    std::vector<std::string> eeprom;
    for (const auto& c : cells)
        eeprom.push_back(c.second);
    const std::vector<std::string> expected = {
        "[0]M_xScale", "[0]M_xScaleFine", "[0]M_xTime", "[0]M_xDepth", "[0]M_fineTuning",
        "[0]Z_xScale", "[0]Z_xScaleFine", "[0]Z_xTime", "[0]Z_xDepth", "[0]Z_fineTuning",
    };
    ASSERT_GE(eeprom.size(), 45u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), eeprom.begin()));
    EXPECT_EQ(eeprom[39], "[3]Z_fineTuning");
    const std::vector<std::string> modes(eeprom.begin() + 40, eeprom.end());
    EXPECT_EQ(modes, (std::vector<std::string>{"timebase_select", "timebase_mode", "xy_source_x",
                                               "xy_source_y", "roll_en"}));
}

TEST_F(XTest, EnteringXyCentresChannelsAndCapsTheScale) {
    link();
    x->set_scale_index(0, 40, false, true);
    ASSERT_EQ(x->get_scale_index(0, false), 40);
    links.recording = true;
    EXPECT_FALSE(x->set_timebase_mode(1, true));
    EXPECT_EQ(x->get_timebase_mode(), 0);
    links.recording = false;
    EXPECT_TRUE(x->set_timebase_mode(1, true));
    EXPECT_EQ(x->get_scale_index(0, false), 32);
    for (int p : links.positions)
        EXPECT_EQ(p, 0);
}

TEST_F(XTest, ZoomSwitchCopiesTheMainRecord) {
    link();
    x->set_time(0, false, true, 3e6);
    x->set_depth(0, 123, false, true);
    x->set_scale_index(0, 20, false, true);
    x->adjust_zoom_position(0, 0);
    for (bool on : {true, false}) {
        ASSERT_TRUE(x->set_zoom_enable(on, true));
        for (int id = 0; id < 4; ++id) {
            XTimebaseRecord m = x->model_by_id(id)->record(false);
            XTimebaseRecord z = x->model_by_id(id)->record(true);
            EXPECT_EQ(z.scale_index, m.scale_index);
            EXPECT_EQ(z.fine, m.fine);
            EXPECT_EQ(z.time, m.time);
            EXPECT_EQ(z.depth, m.depth);
            EXPECT_EQ(z.zoom_centre, 500);
            EXPECT_EQ(z.zoom_width, 1000);
        }
        EXPECT_EQ(x->model_by_id(5)->record(true).scale_index, 20);
        EXPECT_EQ(links.gate_time, 1000);
    }
}

TEST_F(XTest, FreshZoomScaleGoesBelowTheMainBeforeAnyRefresh) {
    ASSERT_EQ(x->get_scale_index(0, false), 18);
    x->set_zoom_enable(true, true);
    x->adjust_zoom_scale(0, -1);
    EXPECT_EQ(x->get_scale_index(0, true), 17);
}

// The record held may be of the main scale before the latest change while the next is on its
// way: a zoom scale is held to it only while stopped, when the zoom shows that record.
TEST_F(XTest, ZoomScaleHeldToTheRecordOnlyWhileStopped) {
    ASSERT_EQ(x->get_scale_index(0, false), 18);
    links.xscale_of_data = 10;
    x->set_zoom_enable(true, true);
    links.status = 1;
    x->set_scale_index(0, 17, true, true);
    EXPECT_EQ(x->get_scale_index(0, true), 17);
    links.status = 0;
    x->set_scale_index(0, 16, true, true);
    EXPECT_EQ(x->get_scale_index(0, true), 17);
}

TEST_F(XTest, FineTuningSwitch) {
    link();
    EXPECT_TRUE(x->set_fine_tuning(0, true, false, true));
    EXPECT_EQ(last_prompt(), prompt_text(18));
    EXPECT_EQ(x->get_scale_index(0, false), 18);
    x->set_fine(0, -300, false, true);
    EXPECT_DOUBLE_EQ(x->get_scale_time(0, false), 1e6 - 300 * 100);
    drain_prompts();
    EXPECT_TRUE(x->set_fine_tuning(0, false, false, true));
    EXPECT_EQ(x->get_fine(0, false), 0);
    EXPECT_DOUBLE_EQ(x->get_scale_time(0, false), 1e6);
    EXPECT_EQ(x->get_scale_value(0, false), 1e6);  // re-derived
}

TEST_F(XTest, XySourcesRefusedOnSharedInputs) {
    EXPECT_TRUE(x->set_xy_sources(1, 2, true));
    EXPECT_EQ(x->get_xy_source_y(), 2);
    links.la = true;
    drain_prompts();
    x->set_xy_sources(0, 3, true);
    EXPECT_EQ(x->get_xy_source_x(), 1);
    EXPECT_EQ(x->get_xy_source_y(), 2);
    EXPECT_EQ(last_prompt(), prompt_text(44));
    EXPECT_TRUE(x->set_xy_sources(0, 1, true));
    EXPECT_EQ(x->get_xy_source_x(), 0);
}

TEST_F(XTest, Texts) {
    char buf[64];
    x->format_position_tip(buf, sizeof buf);
    EXPECT_STREQ(buf, "0s");
    x->show_position_tip();
    EXPECT_EQ(last_tip(), "0s");
    x->format_scale(0, false, buf, sizeof buf);
    const std::string scale = buf;
    EXPECT_NE(scale.find('1'), std::string::npos);
    EXPECT_NE(scale.find("s"), std::string::npos);
    x->show_scale_tip();
    EXPECT_EQ(last_tip(), scale + "/Div");
}

} // namespace

#include "board/sim/eeprom/SimI2cTransport.h"
#include "data/sys_param/dev_eeprom.h"
#include "platform/i2c_transport.h"

namespace {

// Settings of CH1..CH4 and the persistent mode cells survive a restart on the EEPROM;
// the zoom switch and the expansion reference start off again.
TEST_F(XTest, EepromSettingsSurviveARestart) {
    root.write(SimI2cTransport::DEVICE_NODE, "");
    sim_i2c().eeprom().clear_faults();
    sim_i2c().eeprom().power_on();
    sim_i2c().eeprom().fill(0xFF);
    sim_i2c().fail_open(false);
    sim_install_i2c();
    create_dev_eeprom();
    auto restart = [&] {
        x.reset();
        sys_param_reset_for_restart();
        dev_eeprom_reset_for_restart();
        create_dev_eeprom();
        x.reset(new XControl());
        links.x = x.get();
        sys_param_init();
    };
    restart();
    EXPECT_EQ(x->get_scale_index(0, false), 18);
    EXPECT_EQ(x->get_xy_source_y(), 1);
    EXPECT_EQ(x->get_roll_en(), 1);
    link();
    x->set_scale_index(0, 21, false, true);
    x->set_roll_en(0, true);
    x->set_zoom_enable(true, true);
    x->set_extend_mode(2, true);
    restart();
    EXPECT_EQ(x->get_scale_index(0, false), 21);
    EXPECT_EQ(x->get_roll_en(), 0);
    EXPECT_FALSE(x->is_zoom_enabled());
    EXPECT_EQ(x->get_extend_mode(), 0);
    x.reset();
    dev_eeprom_reset_for_restart();
    osc::set_i2c_transport(nullptr);
}

} // namespace
