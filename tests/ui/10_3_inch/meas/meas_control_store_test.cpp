// The cells as stored instruments hold them (names, EEPROM addresses), a restart through the
// real cells and the simulated EEPROM, and the joins to the channel-view reset and the
// waveform windows.
#include "core/hardware/AcqCoreProvider.h"
#include "core/channel_order/ChannelOrder.h"
#include "data/sys_param/DataCellBase.h"
#include "core/measure/MeasCoreProvider.h"
#include "board/sim/eeprom/SimI2cTransport.h"
#include "data/sys_param/dev_eeprom.h"
#include "data/sys_param/eeprom_region.h"
#include "platform/i2c_transport.h"
#include "ui/10_3_inch/dock/kel_wave_dock_win.h"
#include "tests/ui/10_3_inch/meas/meas_control_fixture.h"
#include "ui/10_3_inch/meas/meas_wiring.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string golden_path() {
    const char* src = std::getenv("OSC_TEST_SRC");
    return std::string(src ? src : ".") + "/tests/ui/10_3_inch/meas/meas_eeprom_layout.txt";
}

class MeasStoreTest : public MeasControlTest {
protected:
    void SetUp() override {
        MeasControlTest::SetUp();
        m.reset();
        sys_param_reset_for_restart();
        root.write(SimI2cTransport::DEVICE_NODE, "");
        sim_i2c().eeprom().clear_faults();
        sim_i2c().eeprom().power_on();
        sim_i2c().eeprom().fill(0xFF);
        sim_i2c().fail_open(false);
        sim_install_i2c();
        create_dev_eeprom();
    }
    void TearDown() override {
        MeasControlTest::TearDown();
        dev_eeprom_reset_for_restart();
        sim_i2c().eeprom().clear_faults();
        osc::set_i2c_transport(nullptr);
    }
    // Program start: a fresh control whose cells take part in the start-up load.
    void start() {
        m.reset();
        sys_param_reset_for_restart();
        dev_eeprom_reset_for_restart();
        create_dev_eeprom();
        m.reset(new kel_meas_control());
        m->init();
        sys_param_init();
    }

    osc::ScopedFakeClock clock;  // the EEPROM's write cycles pass without real waiting
};

} // namespace

// After an intended change, regenerate the expected file with
//   OSC_TEST_SRC=$PWD OSC_REGEN_GOLDEN=1 build/tests/ui_meas_control_test --gtest_filter='*Layout*'
TEST_F(MeasStoreTest, LayoutOfCellsAndEepromAddresses) {
    const std::uint32_t base = eeprom_next_addr();
    m.reset(new kel_meas_control());
    m->init();
    std::ostringstream layout;
    std::uint32_t bytes = 0;
    for (DataCellBase* c : m->model()->cells()) {
        if (c->storage() != CELL_STORE_EEPROM)
            continue;
        ASSERT_NE(c->eeprom_addr(), EEPROM_NO_ADDR) << c->name();
        layout << (c->eeprom_addr() - base) << ' ' << c->size() << ' ' << c->name() << '\n';
        bytes += c->size();
    }
    EXPECT_EQ(m->model()->cells().size(), 1u + 63u + 4u + 10u + 48u + 17u);
    EXPECT_EQ(m->model()->cells().front()->name(), std::string("custom_count"));
    EXPECT_EQ(m->model()->custom_src2[0]->eeprom_addr() - base, 3u);
    EXPECT_EQ(eeprom_next_addr() - base, bytes);
    if (std::getenv("OSC_REGEN_GOLDEN")) {
        std::ofstream(golden_path()) << layout.str();
        GTEST_SKIP() << "expected layout written to " << golden_path();
    }
    std::ifstream in(golden_path());
    ASSERT_TRUE(in) << golden_path();
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(layout.str(), expected.str());
}

TEST_F(MeasStoreTest, AFullAreaSurvivesARestart) {
    start();
    m->set_meas_is_on(true, true);
    std::vector<Triple> shown;
    for (int k = 0; k < MEAS_MAX_TILES; ++k) {
        const int item = (k * 5) % 56;
        const int s1 = k % 8, s2 = item >= 39 ? (k + 1) % 8 : s1;
        m->add_item(static_cast<std::uint8_t>(item), static_cast<std::uint8_t>(s1), static_cast<std::uint8_t>(s2));
        shown.push_back({item, s1, s2});
    }
    m->set_threshold_percent_high(3, 80, true);
    ASSERT_EQ(listed(), shown);

    start();
    EXPECT_TRUE(listed().empty()) << "records are rebuilt from the cells, not stored";
    m->check_custom_param();
    EXPECT_EQ(listed(), shown);
    EXPECT_TRUE(m->get_meas_is_on());
    EXPECT_EQ(m->get_threshold_percent_high(3), 80);

    // The item cells in their per-cell text form, read back by an independent reader.
    const std::string dir = "/run/media/mmcblk0p7/meas_cells/";
    std::filesystem::create_directories(root.host(dir));
    MeasModel* md = m->model();
    ASSERT_TRUE(md->custom_count->save_param_file(dir.c_str(), "custom_count"));
    for (int i = 0; i < MEAS_CUSTOM_SLOTS; ++i)
        for (DataCellBase* c : {static_cast<DataCellBase*>(md->custom_param_index[i]),
                                static_cast<DataCellBase*>(md->custom_src1[i]),
                                static_cast<DataCellBase*>(md->custom_src2[i])})
            ASSERT_TRUE(c->save_param_file(dir.c_str(), c->name()));
    const std::string cmd = std::string("/usr/bin/python3 '") + OSC_SOURCE_DIR +
                            "/tests/ui/10_3_inch/meas/meas_cells_read.py' '" + root.host(dir) + "'";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<Triple> read;
    Triple t{};
    while (std::fscanf(p, "%d %d %d", &t.item, &t.src1, &t.src2) == 3)
        read.push_back(t);
    EXPECT_EQ(pclose(p), 0);
    EXPECT_EQ(read, shown);
}

namespace {

struct NoCore : AcqCoreProvider {
    bool channel_active(int id) override { return id == 1; }
};

} // namespace

// The process's control, as the program's joins see it.
TEST_F(MeasControlTest, ChannelViewResetAndWaveWindowsReachTheProcessControl) {
    kel_meas_control& pc = kel_meas_control::instance();
    pc.init();
    connect_measurement_links();
    pc.clear_items();
    pc.set_meas_is_on(true, true);
    pc.add_item(24, 1, 1);
    // Something else moved the indicator away from the listed item.
    pc.model()->indicator_param_index->set(3, false);

    WithMeasureCore<NoCore> provider;
    set_acq_core_provider(&provider);
    reset_channel_view();
    set_acq_core_provider(nullptr);
    EXPECT_EQ(pc.get_indicator_param_index(), 24) << "the items were applied again";

    auto& dock = get_meas_dock_links();
    ASSERT_TRUE(dock.meas_area_on);
    pc.set_meas_area(1, true);
    EXPECT_TRUE(dock.meas_area_on());
    pc.set_meas_area(0, true);
    EXPECT_FALSE(dock.meas_area_on());
    pc.set_meas_is_on(false, true);
    EXPECT_FALSE(provider.measurement_on());
    pc.clear_items();
}
