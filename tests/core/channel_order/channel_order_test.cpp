#include "core/hardware/AcqCoreProvider.h"
#include "core/channel_order/AcqDisplaySettings.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/hardware/HwCallbackRegistry.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

struct Channels : AcqCoreProvider {
    std::set<int> active, valid, hidden, data_valid, closed_refs;
    bool y = true, meas = false, histo = false;
    int status = 1, select_val = -1, reapplied = 0, cleared = 0;
    bool y_controller_exists() override { return y; }
    bool channel_active(int id) override { return active.count(id) != 0; }
    bool waveform_valid(int id) override { return valid.count(id) != 0; }
    bool channel_hidden(int id) override { return hidden.count(id) != 0; }
    bool is_data_valid(int ch) override { return data_valid.count(ch) != 0; }
    int acq_status() override { return status; }
    void set_channel_select_val(int id) override { select_val = id; }
    void set_channel_active_checked(int id, bool on) override {
        if (!on)
            closed_refs.insert(id);
    }
    bool measurement_on() override { return meas; }
    void reapply_measurements() override { ++reapplied; }
    bool area_histogram_on() override { return histo; }
    void clear_area_histogram() override { ++cleared; }
};

class Order : public ::testing::Test {
protected:
    void SetUp() override {
        set_acq_core_provider(&p);
        o.reset_order();
    }
    void TearDown() override { set_acq_core_provider(nullptr); }
    std::vector<int> analog() const {
        return {o.analog_order(0), o.analog_order(1), o.analog_order(2), o.analog_order(3)};
    }
    Channels p;
    ChannelOrder& o = ChannelOrder::instance();
};

TEST_F(Order, PackedOrderOfTakenChannels) {
    struct Case {
        const char* name;
        std::vector<int> selects, active, hidden;
        int status;
        std::set<int> data_valid;
        std::uint16_t packed;
    } cases[] = {
        {"reset_0_1_running", {}, {0, 1}, {}, 1, {}, 1},
        {"taken_2_then_0", {0, 2}, {0, 2}, {}, 1, {}, 0xAAA8},
        {"hidden_after_visible", {}, {0, 1}, {0}, 1, {}, 0x5554},
        {"stopped_without_data", {}, {0, 1}, {}, 0, {}, 0},
        {"stopped_with_data_of_1", {}, {0, 1}, {}, 0, {1}, 0x5555},
        {"none_active", {}, {}, {}, 1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        o.reset_order();
        p.active = {c.active.begin(), c.active.end()};
        p.hidden = {c.hidden.begin(), c.hidden.end()};
        p.status = c.status;
        p.data_valid = c.data_valid;
        for (int s : c.selects)
            o.select_channel(static_cast<std::int16_t>(s));
        EXPECT_EQ(o.get_channel_order(), c.packed);
    }
    p.y = false;
    EXPECT_EQ(o.get_channel_order(), 0);
}

TEST_F(Order, SelectingMovesToTheTop) {
    EXPECT_EQ(o.select_channel(2), 1);
    EXPECT_EQ(o.select_channel(1), 1);
    EXPECT_EQ(analog(), (std::vector<int>{3, 0, 2, 1}));
    EXPECT_EQ(o.display_order(21), 1);
    EXPECT_EQ(o.display_order(20), 2);
    EXPECT_EQ(p.select_val, 1);

    EXPECT_EQ(o.select_channel(22), 0);
    EXPECT_EQ(o.selected(), 1);
    EXPECT_EQ(p.select_val, 1);

    EXPECT_EQ(o.select_channel(5), 1);
    EXPECT_EQ(o.selected(), 5);
    EXPECT_EQ(o.display_order(21), 5);
    EXPECT_EQ(o.get_current_channel(), 1);
    EXPECT_EQ(analog(), (std::vector<int>{3, 0, 2, 1}));
    // Every id stays in the list exactly once.
    std::set<int> ids;
    for (int i = 0; i < ChannelOrder::kChannelCount; ++i)
        ids.insert(o.display_order(i));
    EXPECT_EQ(ids.size(), 22u);
}

TEST_F(Order, ClosingTheSelectedChannelSelectsTheNextActive) {
    o.select_channel(1);
    p.active = {3};
    o.on_channel_closed(2);  // not the selected one: nothing changes
    EXPECT_EQ(o.selected(), 1);
    EXPECT_EQ(o.on_channel_closed(1), 1);
    EXPECT_EQ(o.selected(), 3);
    EXPECT_EQ(o.get_current_channel(), 3);
    p.active.clear();
    o.on_channel_closed(3);
    EXPECT_EQ(o.selected(), 0);
}

TEST_F(Order, DisplayedFollowsCurrentOnceItsWaveformIsValid) {
    p.valid = {0};
    o.select_channel(0);
    EXPECT_EQ(o.displayed(), 0);
    p.valid.clear();
    o.select_channel(2);
    EXPECT_EQ(o.get_current_channel(), 2);
    EXPECT_EQ(o.refresh_current_channel(), 0);
    p.valid = {2};
    EXPECT_EQ(o.refresh_current_channel(), 2);
}

TEST_F(Order, ChannelViewResetAndPassBinding) {
    create_hw_manager();
    p.active = {2, 3};
    p.meas = true;
    reset_channel_view();
    EXPECT_EQ(p.closed_refs, (std::set<int>{8, 9, 10, 11}));
    EXPECT_EQ(o.selected(), 2);
    EXPECT_EQ(p.reapplied, 1);
    EXPECT_EQ(p.cleared, 0);
    EXPECT_TRUE(get_hw_manager()->is_pending(kHwCmdIoAndLeds));

    const HwPassChannelOrderLink pass = channel_order_hw_pass_link();
    ASSERT_TRUE(pass.channel_order);
    EXPECT_EQ(pass.channel_order(), o.get_channel_order());
}

TEST(AcqDisplaySettingsCells, SevenEepromCellsInLayoutOrder) {
    osc::test::TempRoot root;
    AcqDisplaySettings* s = create_acq_display_settings();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(create_acq_display_settings(), s);
    const char* names[] = {"acq_mode", "acq_aver_num", "disp_mode", "persist_time", "backlight", "zoom",
                           "multi_scope"};
    for (int i = 0; i < AcqDisplaySettings::kCellCount; ++i) {
        DataCellIO<unsigned char>* c = s->cell(i);
        ASSERT_NE(c, nullptr);
        EXPECT_STREQ(c->name(), names[i]);
        EXPECT_EQ(c->storage(), CELL_STORE_EEPROM);
        EXPECT_NE(c->eeprom_addr(), EEPROM_NO_ADDR);
        if (i > 0) {
            EXPECT_EQ(c->eeprom_addr(), s->cell(i - 1)->eeprom_addr() + 1) << names[i];
        }
        EXPECT_EQ(s->value(i), AcqDisplaySettings::kCells[i].def);
    }
    s->cell(1)->set(60, false);
    EXPECT_EQ(s->value(1), 50);
    s->cell(1)->set(1, false);
    EXPECT_EQ(s->value(1), 5);
    HwTaskItem item;
    EXPECT_TRUE(hw_callbacks().find(kHwCbBacklight, &item));
}

} // namespace
