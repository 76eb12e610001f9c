// The trigger's hardware side against the simulated FPGA's register write log: sweep, type
// codes, source, holdoff, pattern word, comparator levels and coupling, hysteresis and the
// area trigger, and the callbacks' place in the hardware command pass.
#include "tests/core/hardware/hw_test_rig.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/hardware/HwCallbackRegistry.h"
#include "core/trigger/TriggerControl.h"
#include "core/trigger/TriggerSystem.h"
#include "core/trigger/TriggerSystemLinks.h"
#include "tests/core/trigger/trigger_fixture.h"
#include "tests/support/test_hooks.h"

#include <algorithm>
#include <array>
#include <memory>
#include <tuple>
#include <vector>

namespace {

using osc::sim::RegWrite;

constexpr int kSrcExt = 20;
constexpr int kSrcExt5 = 21;

struct FakeLinks : TriggerSystemLinks {
    std::array<TriggerHwChannel, 4> ch{};
    int glow = 0;
    bool la = false;
    int status = 0;
    double tpd_ps = 1e6;
    std::int64_t points = 0;
    bool map_ok = false;
    TriggerAreaMapping map;
    std::vector<std::tuple<int, int, int>> external;
    std::vector<std::tuple<int, bool, std::int64_t, std::int64_t>> mapped;

    TriggerHwChannel channel(int c) override { return ch[static_cast<std::size_t>(c)]; }
    int afterglow() override { return glow; }
    bool la_active() override { return la; }
    void set_external_trigger(int s, int coupling, int position) override {
        external.emplace_back(s, coupling, position);
    }
    int acq_status() override { return status; }
    double time_per_div_ps(int) override { return tpd_ps; }
    std::int64_t depth(int) override { return points; }
    bool get_data_info(int c, bool stopped, std::int64_t left, std::int64_t right,
                       TriggerAreaMapping* out) override {
        mapped.emplace_back(c, stopped, left, right);
        if (map_ok)
            *out = map;
        return map_ok;
    }
};

class TrigSys : public TriggerTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(hw_rig().attached);
        TriggerTest::SetUp();
        hw_interface::reset_gate_cache();
        tc.reset(new TriggerControl([this](int id) {
            pushed.push_back(id);
            if (mgr)
                mgr->push_command(id);
            return true;
        }));
        sys.attach(tc.get(), hw_rig().hw);
        fakes.install_links(set_trigger_system_links, trigger_system_links, links);
        hw_rig().fpga.clear_logs();
    }
    void TearDown() override {
        TriggerSystem::unbind_callbacks();
        fakes.restore();
        mgr.reset();
        tc.reset();
        TriggerTest::TearDown();
    }
    TriggerModel& m() { return tc->model(); }
    Writes log() {
        Writes w = hw_rig().fpga.write_log();
        hw_rig().fpga.clear_logs();
        return w;
    }
    // The writes to one register, in order.
    static std::vector<std::uint16_t> to(const Writes& w, std::uint16_t addr) {
        std::vector<std::uint16_t> v;
        for (const RegWrite& r : w)
            if (r.addr == addr)
                v.push_back(r.value);
        return v;
    }
    void set_codes(std::initializer_list<unsigned char> first) {
        unsigned char codes[TRIG_CODE_COUNT];
        std::fill(codes, codes + TRIG_CODE_COUNT, TRIG_CODE_DONT_CARE);
        std::copy(first.begin(), first.end(), codes);
        ASSERT_TRUE(m().set_digital_code(codes, TRIG_CODE_COUNT, false));
    }
    void set_row(int row, int src) { ASSERT_TRUE(m().set_trigger_src(0, row, static_cast<std::uint8_t>(src), false)); }
    void set_levels(int row, int p0, int p1) {
        m().set_level_position(0, row, 0, p0, false);
        m().set_level_position(0, row, 1, p1, false);
    }

    FakeLinks links;
    osc::test::TestHooks fakes;
    std::vector<int> pushed;
    std::unique_ptr<HW_TaskManager> mgr;
    HwPassHooks hooks;
    std::unique_ptr<TriggerControl> tc;
    TriggerSystem sys;
};

// ---------------------------------------------------------------- sweep, type, source, holdoff

TEST_F(TrigSys, SweepModes) {
    struct Case {
        int mode;
        std::uint16_t single, normal;
    };
    for (Case c : {Case{2, 1, 0}, Case{1, 0, 1}, Case{0, 0, 0}}) {
        m().set_trigger_mode(0, static_cast<std::uint8_t>(c.mode), false);
        log();
        sys.set_trigger_mode_to_hw();
        EXPECT_EQ(log(), (Writes{{282, c.single}, {284, c.normal}})) << "mode " << c.mode;
    }
}

TEST_F(TrigSys, TypeCodesAndProtocolFlag) {
    struct Case {
        int type, glow, sent, i2s;
        std::uint16_t flag, code;
    };
    const Case cases[] = {
        {TRIG_TYPE_EDGE, 0, 0, 0, 0, 0},        {TRIG_TYPE_CAN, 5, 0, 0, 0, 15},
        {TRIG_TYPE_CAN_FD, 5, 0, 0, 0, 20},     {TRIG_TYPE_LIN, 5, 0, 0, 0, 16},
        {TRIG_TYPE_FLEXRAY, 5, 0, 0, 0, 17},    {TRIG_TYPE_EXTREMUM, 5, 0, 0, 0, 18},
        {TRIG_TYPE_I2S, 5, 0, 2, 0, 21},        {TRIG_TYPE_I2S, 5, 0, 3, 0, 22},
        {TRIG_TYPE_MIL1553, 5, 0, 0, 0, 23},    {TRIG_TYPE_MANCHESTER, 5, 0, 0, 0, 24},
        {TRIG_TYPE_SENT, 5, 0, 0, 0, 25},       {TRIG_TYPE_SENT, 5, 1, 0, 0, 26},
        {TRIG_TYPE_ARINC429, 5, 0, 0, 0, 27},   {TRIG_TYPE_1WIRE, 5, 0, 0, 0, 28},
        {TRIG_TYPE_I3C, 5, 0, 0, 0, 29},        {TRIG_TYPE_CAN_XL, 5, 0, 0, 0, 30},
        {TRIG_TYPE_UART, 0, 0, 0, 1, 12},       {TRIG_TYPE_UART, 5, 0, 0, 0, 12},
        {TRIG_TYPE_UART, 11, 0, 0, 1, 12},      {TRIG_TYPE_SPI, 0, 0, 0, 1, 14},
    };
    for (const Case& c : cases) {
        m().set_trigger_type(0, static_cast<std::uint8_t>(c.type), false);
        m().set_sent_trg_select(static_cast<std::uint8_t>(c.sent), false);
        m().set_i2s_format(static_cast<std::uint8_t>(c.i2s), false);
        links.glow = c.glow;
        log();
        sys.set_trigger_type_to_hw();
        EXPECT_EQ(log(), (Writes{{800, c.flag}, {544, c.code}}))
            << "type " << c.type << " persistence " << c.glow;
    }
    EXPECT_EQ(TriggerSystem::fpga_type_code(300, 0, 0), 300 & 0xFF);
}

TEST_F(TrigSys, SourceRegisterOfTheEffectiveSource) {
    set_row(0, kSrcExt5);
    sys.set_trigger_source_to_hw();
    set_row(0, 11);  // D7
    sys.set_trigger_source_to_hw();
    EXPECT_EQ(log(), (Writes{{48, 33}, {48, 11}}));

    // Setup/hold with a hold condition triggers on the data line (row 1).
    m().set_trigger_type(0, TRIG_TYPE_SETUPHOLD, false);
    set_row(0, 2);
    set_row(1, 3);
    sys.set_trigger_source_to_hw();
    m().set_setuphold_condition(1, false);
    sys.set_trigger_source_to_hw();
    EXPECT_EQ(log(), (Writes{{48, 2}, {48, 3}}));
}

TEST_F(TrigSys, HoldoffIsTwoHalvesLowFirst) {
    m().set_trigger_hold_count(0, 3125000000u, false);
    sys.set_trigger_holdoff_to_hw();
    EXPECT_EQ(log(), (Writes{{198, 0xB740}, {200, 0xBA43}}));
}

// ---------------------------------------------------------------- pattern

TEST_F(TrigSys, PatternEdgeSourceAndPolarity) {
    m().set_trigger_type(0, TRIG_TYPE_PATTERN, false);
    set_codes({2, 2, 4});
    EXPECT_EQ(sys.get_trigger_source(), 2);
    EXPECT_EQ(tc->get_polarity(0, 0), 1);
    EXPECT_EQ(pushed, (std::vector<int>{11}));

    // The polarity already matches: nothing is written or marked again.
    pushed.clear();
    sys.set_trigger_source_to_hw();
    EXPECT_TRUE(pushed.empty());
    EXPECT_EQ(log(), (Writes{{48, 2}}));

    set_codes({3});
    EXPECT_EQ(sys.get_trigger_source(), 0);
    EXPECT_EQ(tc->get_polarity(0, 0), 0);
    set_codes({0, 1, 2});
    EXPECT_EQ(sys.get_trigger_source(), 0);  // no edge symbol: CH1

    m().set_trigger_type(0, TRIG_TYPE_EDGE, false);
    EXPECT_EQ(tc->get_pattern_edge_source(), 0);
}

TEST_F(TrigSys, PatternWordAndItsRegisters) {
    m().set_trigger_type(0, TRIG_TYPE_PATTERN, false);
    set_codes({1, 0, 2, 4});
    links.ch[1].on = false;
    std::uint64_t expect = 1 + 2 * 8 + 2 * 64 + 4 * 512;
    for (int i = 4; i < 20; ++i)
        expect += std::uint64_t{2} << (3 * i);
    EXPECT_EQ(sys.get_pattern_word(), expect);

    log();
    sys.set_trigger_parameter();
    // The edge on CH4 is falling: row-0 polarity 1 on register 16, then the word.
    EXPECT_EQ(log(), (Writes{{16, 1}, {526, 0x2891}, {528, 0x9249}, {530, 0x4924}, {532, 0x0492}}));

    // With the digital channels on, their symbols count.
    links.la = true;
    unsigned char codes[TRIG_CODE_COUNT] = {1, 0, 2, 4, 0, 1};
    EXPECT_EQ(sys.pattern_word_of(codes), std::uint64_t{1} + 2 * 8 + 2 * 64 + 4 * 512 + (std::uint64_t{1} << 15));
}

TEST_F(TrigSys, DurationWordUsesItsOwnSymbols) {
    unsigned char codes[TRIG_CODE_COUNT] = {1, 1, 1, 1};
    m().set_duration_digital_code(codes, TRIG_CODE_COUNT, false);
    std::uint64_t expect = 1 + 8 + 64 + 512;
    for (int i = 4; i < 20; ++i)
        expect += std::uint64_t{2} << (3 * i);
    EXPECT_EQ(sys.get_duration_pattern_word(), expect);
}

TEST_F(TrigSys, EdgeParameterIsTheRowZeroPolarity) {
    set_row(0, 1);
    m().set_polarity(0, 0, 2, false);
    sys.set_trigger_parameter();
    EXPECT_EQ(log(), (Writes{{16, 2}}));
}

// ---------------------------------------------------------------- comparator levels

TEST_F(TrigSys, ComparatorCodeOverTheChannelsZeroAndScale) {
    set_row(0, 1);
    set_levels(0, 400, 0);
    struct Case {
        int zero;
        bool inverted;
        double mv;
        std::uint16_t code;
    };
    for (Case c : {Case{0, false, 1000, 2448}, Case{100, true, 1000, 2348}, Case{0, false, 0.5, 2248}}) {
        links.ch[1].zero = c.zero;
        links.ch[1].inverted = c.inverted;
        links.ch[1].mv_per_div = c.mv;
        log();
        sys.trigger_set_softvalue(1, 0, -1);
        EXPECT_EQ(log(), (Writes{{54, c.code}, {46, 0}})) << c.zero << " " << c.mv;
    }
    links.ch[1] = TriggerHwChannel{};
    set_levels(0, 2500, 0);
    sys.trigger_set_softvalue(1, 0, -1);
    set_levels(0, -2500, -2600);
    sys.trigger_set_softvalue(1, 0, -1);
    EXPECT_EQ(to(log(), 54), (std::vector<std::uint16_t>{4048, 48}));
}

TEST_F(TrigSys, CouplingRoutes) {
    set_row(0, 1);
    set_levels(0, -2500, -2600);
    struct Case {
        std::uint8_t coupling;
        Writes writes;
    };
    const Case cases[] = {
        {1, {{54, 0xF830}, {46, 0x1111}}},
        {2, {{808, 4}, {54, 0xF830}, {46, 0x2222}}},
        {3, {{808, 7}, {54, 48}, {46, 0x4444}}},
        {0, {{54, 48}, {46, 0}}},  // back to DC: 808 keeps the reject filter's value
    };
    for (const Case& c : cases) {
        m().set_trigger_coupling(0, c.coupling, false);
        log();
        sys.trigger_set_softvalue(1, 0, -1);
        EXPECT_EQ(log(), c.writes) << "coupling " << int(c.coupling);
    }
}

TEST_F(TrigSys, DualLevelRoles) {
    set_row(0, 0);
    set_levels(0, 600, 200);
    // Slope falling on a plain channel: each register receives the other level's position.
    m().set_trigger_type(0, TRIG_TYPE_SLOPE, false);
    m().set_slope_polarity(1, false);
    // Hysteresis first, then level 1's register before level 0's.
    sys.sync_source_level(0, -1);
    EXPECT_EQ(log(), (Writes{{60, 12}, {546, 2648}, {46, 0}, {52, 2248}, {46, 0}}));

    // Window with polarity 1: both comparators get level 1, level 0 on an inverted channel.
    m().set_trigger_type(0, TRIG_TYPE_WINDOW, false);
    m().set_window_polarity(1, false);
    sys.trigger_set_softvalue(0, 0, -1);
    sys.trigger_set_softvalue(0, 1, -1);
    EXPECT_EQ(log(), (Writes{{52, 2248}, {46, 0}, {546, 2248}, {46, 0}}));
    links.ch[0].inverted = true;
    sys.trigger_set_softvalue(0, 0, -1);
    sys.trigger_set_softvalue(0, 1, -1);
    EXPECT_EQ(log(), (Writes{{52, 2648}, {46, 0}, {546, 2648}, {46, 0}}));
}

TEST_F(TrigSys, HysteresisFromScaleNoiseRejectAndSensitivity) {
    links.ch[0].scale_index = 2;  // 5 mV/div
    sys.sync_source_front_end(0);
    tc->set_sensitive_en(true, false);
    tc->set_trigger_sensitive(50, false);
    sys.sync_source_front_end(0);
    EXPECT_EQ(log(), (Writes{{60, 18}, {60, 11}}));

    // Unchanged widths are not written again.
    sys.sync_source_front_end(0);
    EXPECT_TRUE(log().empty());

    tc->set_sensitive_en(false, false);
    struct Case {
        int scale;
        std::uint8_t noise, coupling;
        int value;
    };
    for (Case c : {Case{-3, 1, 0, 45}, Case{1, 1, 0, 40}, Case{7, 1, 2, 30}, Case{0, 0, 0, 30}, Case{3, 0, 0, 10},
                   Case{0, 0, 2, 20}, Case{9, 0, 3, 20}}) {
        m().set_noise_restrain(0, c.noise, false);
        m().set_trigger_coupling(0, c.coupling, false);
        EXPECT_EQ(sys.get_sensitivity(c.scale), c.value) << c.scale << " " << int(c.noise) << " " << int(c.coupling);
    }
    m().set_trigger_coupling(0, 0, false);
    tc->set_sensitive_en(true, false);
    tc->set_trigger_sensitive(0, false);
    EXPECT_EQ(sys.get_sensitivity(3), 10);
    tc->set_trigger_sensitive(100, false);
    EXPECT_EQ(sys.get_sensitivity(0), 9);
    // 65 % of 40 is 26, not the 25 a binary fraction would truncate to.
    m().set_noise_restrain(0, 1, false);
    tc->set_trigger_sensitive(50, false);
    EXPECT_EQ(sys.get_sensitivity(1), 26);
}

TEST_F(TrigSys, VideoHysteresisZeroReachesAFreshChannel) {
    // At start-up nothing has been written yet, so a first width of 0 must still go out.
    m().set_trigger_type(0, TRIG_TYPE_VIDEO, false);
    for (int ch = 0; ch < 4; ++ch)
        sys.sync_source_front_end(ch);
    EXPECT_EQ(log(), (Writes{{60, 0}, {62, 0}, {1024, 0}, {1026, 0}}));
    sys.sync_source_front_end(0);
    EXPECT_TRUE(log().empty());
}

TEST_F(TrigSys, EdgeOnExtLoadsThreeChannelsWithItsLevel) {
    set_row(0, kSrcExt);
    set_levels(0, 300, 0);
    m().set_trigger_coupling(0, 0, false);
    sys.set_trigger_voltage_to_hw();
    const Writes w = log();
    std::vector<std::uint16_t> compares;
    for (const RegWrite& r : w)
        if (r.addr == 52 || r.addr == 54 || r.addr == 56 || r.addr == 58)
            compares.push_back(r.addr);
    EXPECT_EQ(compares, (std::vector<std::uint16_t>{56, 58, 52}));
    EXPECT_EQ(to(w, 56), (std::vector<std::uint16_t>{2348}));
    // The external path gets EXT with the coupling and its level position.
    ASSERT_EQ(links.external.size(), 1u);
    EXPECT_EQ(links.external[0], std::make_tuple(kSrcExt, 0, 300));
}

TEST_F(TrigSys, ExternalLevelIsClampedOnTheWayToTheFrontEnd) {
    set_row(0, kSrcExt5);
    set_levels(0, 2000, 0);
    sys.sync_source_front_end(kSrcExt5);
    sys.sync_source_front_end(22);  // AC line: no level
    ASSERT_EQ(links.external.size(), 2u);
    EXPECT_EQ(links.external[0], std::make_tuple(kSrcExt5, 0, 1360));
    EXPECT_EQ(links.external[1], std::make_tuple(22, 0, 0));
}

TEST_F(TrigSys, I2cReloadsClockAndDataWithTheirOwnLevels) {
    m().set_trigger_type(0, TRIG_TYPE_I2C, false);
    set_row(0, 0);
    set_levels(0, 100, 0);
    set_row(1, 2);
    set_levels(1, -200, 0);
    sys.set_trigger_voltage_to_hw();
    const Writes w = log();
    EXPECT_EQ(to(w, 52).back(), 2148);
    EXPECT_EQ(to(w, 56).back(), 1848);
    EXPECT_EQ(to(w, 54), (std::vector<std::uint16_t>{2148}));
    EXPECT_EQ(to(w, 58), (std::vector<std::uint16_t>{2148}));
}

// ---------------------------------------------------------------- area trigger

TEST_F(TrigSys, AreaBothZonesOff) {
    sys.trigger_area_hw_sync();
    EXPECT_EQ(log(), (Writes{{322, 0}, {344, 0}, {322, 0}}));
    EXPECT_TRUE(links.mapped.empty());
}

TEST_F(TrigSys, AreaEnableAndTypeWords) {
    // Zone B on CH3 in mode 1, nothing to map: only the two words.
    m().set_area_trg_switch(1, 1, false);
    m().set_area_trg_src(1, 2, false);
    m().set_area_trg_mode(1, TRIGGER_AREA_DISJOINT, false);
    sys.trigger_area_hw_sync();
    EXPECT_EQ(log(), (Writes{{322, 0}, {344, 0}, {322, 0x22}}));

    // Zone A in mode 0 on CH1 joins; a zone on a channel that is off is left out.
    m().set_area_trg_switch(0, 1, false);
    sys.trigger_area_hw_sync();
    EXPECT_EQ(log(), (Writes{{322, 0}, {344, 1}, {322, 0x23}}));
    links.ch[2].on = false;
    sys.trigger_area_hw_sync();
    EXPECT_EQ(log(), (Writes{{322, 0}, {344, 1}, {322, 0x01}}));
}

TEST_F(TrigSys, AreaRectangleInMemoryCoordinates) {
    m().set_area_trg_switch(0, 1, false);
    m().set_area_x0(0, -100.0, false);
    m().set_area_x1(0, 100.0, false);
    m().set_area_y0(0, 1.0, false);
    m().set_area_y1(0, -0.5, false);
    links.points = 1000;
    links.map_ok = true;
    links.map.second.FromLeft = 1500;
    links.map.second.FromTrigger = 1000;
    links.map.second.sample = 4;
    links.map.second.insert = 1;
    links.map.second.insert_remove = 3;

    // Decimation, stopped: the dropped points come off the start.
    sys.trigger_area_hw_sync();
    ASSERT_EQ(links.mapped.size(), 1u);
    EXPECT_EQ(links.mapped[0], std::make_tuple(0, true, std::int64_t{988}, std::int64_t{1012}));
    EXPECT_EQ(log(), (Writes{{322, 0},
                             {310, 497}, {312, 0}, {314, 0},
                             {340, 0},
                             {324, 96}, {326, 0},
                             {328, 1798}, {330, 2548},
                             {344, 1}, {322, 1}}));

    // Interpolation, running: aligned start, the remainder register takes the dropped points.
    links.status = 1;
    links.map.second.sample = 1;
    links.map.second.insert = 4;
    links.map.alignment = 4;
    links.map.second.FromLeft = 1400;
    sys.trigger_area_hw_sync();
    const Writes w = log();
    EXPECT_EQ(to(w, 310), (std::vector<std::uint16_t>{100}));
    EXPECT_EQ(to(w, 340), (std::vector<std::uint16_t>{3}));
    EXPECT_EQ(to(w, 324), (std::vector<std::uint16_t>{24}));

    // A zone far above the screen clamps to the comparator's range.
    m().set_area_y0(0, 100.0, false);
    sys.trigger_area_hw_sync();
    EXPECT_EQ(to(log(), 330), (std::vector<std::uint16_t>{4048}));
}

// ---------------------------------------------------------------- the command pass

TEST_F(TrigSys, CallbacksRunFromTheirSlots) {
    sys.bind_callbacks();
    mgr.reset(new HW_TaskManager(&hooks));
    mgr->register_commands(hw_callbacks());
    m().set_trigger_hold_count(0, 0x10002, false);
    m().set_trigger_mode(0, 1, false);
    log();
    mgr->exe_this_command(kHwCmdTriggerHoldoff);
    mgr->exe_this_command(kHwCmdTriggerMode);
    mgr->exe_this_command(kHwCmdTriggerArea);
    EXPECT_EQ(log(), (Writes{{198, 2}, {200, 1}, {282, 0}, {284, 1}, {322, 0}, {344, 0}, {322, 0}}));
}

TEST_F(TrigSys, PatternPassDoesNotRequeueItself) {
    sys.bind_callbacks();
    mgr.reset(new HW_TaskManager(&hooks));
    mgr->register_commands(hw_callbacks());
    m().set_trigger_type(0, TRIG_TYPE_PATTERN, false);
    set_codes({2, 4});
    ASSERT_TRUE(mgr->push_command(kHwCmdTriggerSensitivity));
    // The first pass changes the polarity (one more pass writes it again); then the table
    // must settle instead of rerunning command 11 forever.
    int passes = 0;
    while (mgr->execute(false) && passes < 5)
        ++passes;
    EXPECT_LE(passes, 2);
    EXPECT_TRUE(mgr->is_idle());
    EXPECT_EQ(tc->get_polarity(0, 0), 1);
}

} // namespace

TEST(TrigSysUnattached, CallbacksWriteNothingBeforeTheObjectsExist) {
    ASSERT_TRUE(hw_rig().attached);
    hw_rig().fpga.clear_logs();
    TriggerSystem s;
    s.set_trigger_mode_to_hw();
    s.set_trigger_type_to_hw();
    s.set_trigger_source_to_hw();
    s.set_trigger_holdoff_to_hw();
    s.set_trigger_parameter();
    s.set_trigger_voltage_to_hw();
    s.trigger_area_hw_sync();
    EXPECT_TRUE(hw_rig().fpga.write_log().empty());
}
