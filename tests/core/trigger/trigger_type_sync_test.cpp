// Register programming of the edge-family, timing and video triggers: the writes each
// callback makes from the cells of set 0, in order, and that the parameter pass reaches the
// callback of the type in use.
#include "tests/core/trigger/trigger_sync_fixture.h"

#include <functional>
#include <ostream>

namespace {

struct SyncCase {
    const char* name;
    std::function<void(TriggerControl&)> setup;
    TriggerCallback callback;
    Writes writes;
};
void PrintTo(const SyncCase& c, std::ostream* os) {
    *os << c.name;
}

class TypeSync : public TriggerSyncTest, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(TypeSync, WritesExactlyTheseRegisters) {
    GetParam().setup(*tc);
    EXPECT_EQ(run(GetParam().callback), GetParam().writes);
}

using TS = TriggerSystem;

// Times (4, 5) as two 32-bit registers each.
const Writes kTimes45 = {{536, 4}, {538, 0}, {540, 5}, {542, 0}};
Writes with_times(Writes head, const Writes& times = kTimes45) {
    head.insert(head.end(), times.begin(), times.end());
    return head;
}

INSTANTIATE_TEST_SUITE_P(
    EdgeFamily, TypeSync,
    ::testing::Values(SyncCase{"pulse_on_ch2_positive",
                               [](TriggerControl& t) {
                                   set_type(t, TRIG_TYPE_PULSE);
                                   set_rows(t, {1});
                                   t.model().set_polarity(0, 0, 1, false);
                               },
                               &TS::trigger_pulse_hw_sync, with_times({{518, 0}, {16, 1}})},
                      SyncCase{"pulse_condition_3_reaches_the_hardware",
                               [](TriggerControl& t) {
                                   set_type(t, TRIG_TYPE_PULSE);
                                   t.set_trigger_conditions(0, 3, false);
                               },
                               &TS::trigger_pulse_hw_sync, with_times({{518, 3}, {16, 0}})},
                      SyncCase{
                          "pulse_damaged_pair_saturates",
                          [](TriggerControl& t) {
                              set_type(t, TRIG_TYPE_PULSE);
                              store_raw_pair(t.model().set_cells(0).trigger_timewidth, 0x100000002ull,
                                             0x100000002ull);
                          },
                          &TS::trigger_pulse_hw_sync,
                          {{518, 0}, {16, 0}, {536, 0xFFFF}, {538, 0xFFFF}, {540, 0xFFFF}, {542, 0xFFFF}}},
                      SyncCase{"pulse_under_edge_writes_nothing",
                               [](TriggerControl& t) { set_type(t, TRIG_TYPE_EDGE); },
                               &TS::trigger_pulse_hw_sync,
                               {}},
                      SyncCase{"runt_under_edge_writes_nothing",
                               [](TriggerControl& t) { set_type(t, TRIG_TYPE_EDGE); },
                               &TS::trigger_runt_hw_sync,
                               {}},
                      SyncCase{"runt_under_pulse_writes_nothing",
                               [](TriggerControl& t) { set_type(t, TRIG_TYPE_PULSE); },
                               &TS::trigger_runt_hw_sync,
                               {}},
                      SyncCase{"pulse_under_runt_writes_nothing",
                               [](TriggerControl& t) { set_type(t, TRIG_TYPE_RUNT); },
                               &TS::trigger_pulse_hw_sync,
                               {}},
                      SyncCase{"runt_condition_none_still_writes_both_times",
                               [](TriggerControl& t) {
                                   set_type(t, TRIG_TYPE_RUNT);
                                   t.set_runt_condition(3, false);
                                   t.set_runt_polarity(1, false);
                               },
                               &TS::trigger_runt_hw_sync, with_times({{518, 3}, {16, 1}})},
                      SyncCase{"slope_condition_polarity_and_bounds",
                               [](TriggerControl& t) {
                                   set_type(t, TRIG_TYPE_SLOPE);
                                   t.set_slope_condition(2, false);
                                   t.set_slope_polarity(1, false);
                                   t.set_slope_time_width(1, 70000, false);
                                   t.set_slope_time_width(0, 625, false);
                               },
                               &TS::trigger_slew_hw_sync,
                               {{518, 2}, {16, 1}, {536, 625}, {538, 0}, {540, 4464}, {542, 1}}},
                      SyncCase{"slope_damaged_upper_bound_saturates",
                               [](TriggerControl& t) {
                                   set_type(t, TRIG_TYPE_SLOPE);
                                   store_raw_pair(t.model().share().slope_time_width, 4, 0x100000002ull);
                               },
                               &TS::trigger_slew_hw_sync,
                               {{518, 0}, {16, 0}, {536, 4}, {538, 0}, {540, 0xFFFF}, {542, 0xFFFF}}},
                      SyncCase{"window_entering_either_edge",
                               [](TriggerControl& t) {
                                   set_type(t, TRIG_TYPE_WINDOW);
                                   t.set_window_polarity(2, false);
                               },
                               &TS::trigger_window_hw_sync,
                               {{518, 0}, {16, 2}, {536, 1}, {538, 0}, {534, 2}}},
                      // The position is the condition written, leaving included; only the slope swaps.
                      SyncCase{"window_leaving_rising_swaps_the_slope_only",
                               [](TriggerControl& t) {
                                   set_type(t, TRIG_TYPE_WINDOW);
                                   t.set_window_position(1, false);
                               },
                               &TS::trigger_window_hw_sync,
                               {{518, 1}, {16, 1}, {536, 1}, {538, 0}, {534, 0}}},
                      SyncCase{"window_leaving_falling",
                               [](TriggerControl& t) {
                                   set_type(t, TRIG_TYPE_WINDOW);
                                   t.set_window_position(1, false);
                                   t.set_window_polarity(1, false);
                               },
                               &TS::trigger_window_hw_sync,
                               {{518, 1}, {16, 0}, {536, 1}, {538, 0}, {534, 1}}},
                      SyncCase{"window_leaving_either_edge_stays",
                               [](TriggerControl& t) {
                                   set_type(t, TRIG_TYPE_WINDOW);
                                   t.set_window_position(1, false);
                                   t.set_window_polarity(2, false);
                               },
                               &TS::trigger_window_hw_sync,
                               {{518, 1}, {16, 2}, {536, 1}, {538, 0}, {534, 2}}},
                      SyncCase{"window_time_qualified_ten_seconds",
                               [](TriggerControl& t) {
                                   set_type(t, TRIG_TYPE_WINDOW);
                                   t.set_window_position(2, false);
                                   t.set_window_polarity(1, false);
                                   t.set_window_time(1562500000, false);
                               },
                               &TS::trigger_window_hw_sync,
                               {{518, 2}, {16, 1}, {536, 0xDBA0}, {538, 0x5D21}, {534, 1}}}));

INSTANTIATE_TEST_SUITE_P(
    Timing, TypeSync,
    ::testing::Values(SyncCase{"delay_a_ch2_b_d3",
                               [](TriggerControl& t) {
                                   set_type(t, TRIG_TYPE_DELAY);
                                   set_rows(t, {7, 1});
                                   t.set_delay_polarity(1, false);
                                   t.set_delay_polarity_1(0, false);
                               },
                               &TS::trigger_delay_hw_sync,
                               with_times({{518, 0}, {522, 33}, {524, 7}, {16, 0}, {48, 7}})},
                      SyncCase{"delay_b_on_ext",
                               [](TriggerControl& t) {
                                   set_type(t, TRIG_TYPE_DELAY);
                                   set_rows(t, {20, 1});
                                   t.set_delay_condition(3, false);
                                   t.set_delay_polarity_1(1, false);
                               },
                               &TS::trigger_delay_hw_sync,
                               with_times({{518, 3}, {522, 1}, {524, (1 << 5) | 20}, {16, 1}, {48, 32}})},
                      SyncCase{"setup_clock_ch1_rising_data_ch2_low",
                               [](TriggerControl& t) {
                                   set_type(t, TRIG_TYPE_SETUPHOLD);
                                   set_rows(t, {0, 1});
                                   t.set_setuphold_polarity_1(1, false);
                               },
                               &TS::trigger_setup_hold_hw_sync,
                               {{518, 0}, {522, 0}, {524, 33}, {16, 0}, {48, 0}, {536, 1}, {538, 0}}},
                      SyncCase{"hold_triggers_on_the_data_line",
                               [](TriggerControl& t) {
                                   set_type(t, TRIG_TYPE_SETUPHOLD);
                                   set_rows(t, {0, 1});
                                   t.set_setuphold_condition(1, false);
                                   t.set_setuphold_polarity_1(1, false);
                               },
                               &TS::trigger_setup_hold_hw_sync,
                               {{518, 1}, {522, 0}, {524, 33}, {16, 0}, {48, 1}, {536, 1}, {538, 0}}},
                      SyncCase{"setup_and_hold_data_high",
                               [](TriggerControl& t) {
                                   set_type(t, TRIG_TYPE_SETUPHOLD);
                                   set_rows(t, {0, 1});
                                   t.set_setuphold_condition(2, false);
                                   t.set_setuphold_time(625, false);
                               },
                               &TS::trigger_setup_hold_hw_sync,
                               {{518, 2}, {522, 0}, {524, 1}, {16, 1}, {48, 1}, {536, 625}, {538, 0}}},
                      SyncCase{"nth_edge_300",
                               [](TriggerControl& t) {
                                   set_type(t, TRIG_TYPE_NTH_EDGE);
                                   t.set_nth_edge_num(300, false);
                                   t.set_nth_polarity(1, false);
                                   t.set_nth_time(2, false);
                               },
                               &TS::trigger_nth_edge_hw_sync,
                               {{16, 1}, {536, 2}, {538, 0}, {520, 300}}},
                      SyncCase{"timeout_ten_seconds_either_edge",
                               [](TriggerControl& t) {
                                   set_type(t, TRIG_TYPE_TIMEOUT);
                                   t.set_timeout_polarity(2, false);
                                   t.set_timeout_time(1562500000, false);
                               },
                               &TS::trigger_timeout_hw_sync,
                               {{16, 2}, {536, 0xDBA0}, {538, 0x5D21}}},
                      SyncCase{"timeout_under_delay_writes_nothing",
                               [](TriggerControl& t) { set_type(t, TRIG_TYPE_DELAY); },
                               &TS::trigger_timeout_hw_sync,
                               {}}));

INSTANTIATE_TEST_SUITE_P(Video, TypeSync,
                         ::testing::Values(SyncCase{"line_beyond_the_last_is_the_last",
                                                    [](TriggerControl& t) {
                                                        set_type(t, TRIG_TYPE_VIDEO);
                                                        t.set_video_std(0, 3, false);
                                                        t.set_video_sync(0, 4, false);
                                                        t.set_video_line(0, 1200, false);
                                                    },
                                                    &TS::trigger_video_hw_sync,
                                                    {{516, 3}, {512, 4}, {514, 1125}}},
                                           SyncCase{"video_under_edge_writes_nothing",
                                                    [](TriggerControl& t) { set_type(t, TRIG_TYPE_EDGE); },
                                                    &TS::trigger_video_hw_sync,
                                                    {}}));

// ---------------------------------------------------------------- duration

class DurationSync : public TriggerSyncTest {
  protected:
    void SetUp() override {
        TriggerSyncTest::SetUp();
        set_type(*tc, TRIG_TYPE_DURATION);
        states.fill(TRIG_CODE_DONT_CARE);
    }
    void store_states() { tc->set_duration_digital_code(states.data(), TRIG_CODE_COUNT, false); }

    std::array<unsigned char, TRIG_CODE_COUNT> states{};
};

TEST_F(DurationSync, WritesConditionStatesSlopeAndTimes) {
    set_rows(*tc, {2});
    states[2] = 0; // CH3 high
    states[1] = 1; // CH2 low, but CH2 is off: the FPGA sees don't care
    states[5] = 1; // D1 low: the digital lines are off, so the FPGA sees don't care
    links.channel_on[1] = false;
    store_states();
    tc->set_duration_condition(2, false);

    std::uint64_t word = 0;
    for (int i = 0; i < TRIG_CODE_COUNT; ++i)
        word |= std::uint64_t{i == 2 ? 0u : 2u} << (3 * i);
    const Writes expect = with_times({{518, 2},
                                      {526, static_cast<std::uint16_t>(word)},
                                      {528, static_cast<std::uint16_t>(word >> 16)},
                                      {530, static_cast<std::uint16_t>(word >> 32)},
                                      {532, static_cast<std::uint16_t>(word >> 48)},
                                      {16, 1}});
    EXPECT_EQ(run(&TriggerSystem::trigger_duration_hw_sync), expect);
}

TEST_F(DurationSync, SlopeIsOneOnlyForAHighSourceWithAState) {
    struct Row {
        int source;
        unsigned char state;
        int slope;
    };
    for (const Row& r :
         {Row{2, 0, 1}, Row{2, 1, 0}, Row{2, 2, 0}, Row{7, 0, 1}, Row{20, 0, 0}, Row{22, 0, 0}}) {
        states.fill(TRIG_CODE_DONT_CARE);
        // EXT and the AC line have no state of their own: give CH1 the state instead, so a
        // source above D15 cannot borrow it.
        states[r.source <= 19 ? r.source : 0] = r.state;
        store_states();
        set_rows(*tc, {r.source});
        EXPECT_EQ(last_write(&TriggerSystem::trigger_duration_hw_sync, 16), r.slope)
            << "source " << r.source << " state " << int(r.state);
    }
}

// ---------------------------------------------------------------- the parameter pass

TEST_F(TriggerSyncTest, ParameterPassRunsTheCallbackOfTheTypeInUse) {
    struct Dispatch {
        int type;
        TriggerCallback callback;
    };
    const Dispatch table[] = {
        {TRIG_TYPE_PULSE, &TriggerSystem::trigger_pulse_hw_sync},
        {TRIG_TYPE_VIDEO, &TriggerSystem::trigger_video_hw_sync},
        {TRIG_TYPE_SLOPE, &TriggerSystem::trigger_slew_hw_sync},
        {TRIG_TYPE_RUNT, &TriggerSystem::trigger_runt_hw_sync},
        {TRIG_TYPE_WINDOW, &TriggerSystem::trigger_window_hw_sync},
        {TRIG_TYPE_DELAY, &TriggerSystem::trigger_delay_hw_sync},
        {TRIG_TYPE_TIMEOUT, &TriggerSystem::trigger_timeout_hw_sync},
        {TRIG_TYPE_DURATION, &TriggerSystem::trigger_duration_hw_sync},
        {TRIG_TYPE_SETUPHOLD, &TriggerSystem::trigger_setup_hold_hw_sync},
        {TRIG_TYPE_NTH_EDGE, &TriggerSystem::trigger_nth_edge_hw_sync},
        {TRIG_TYPE_UART, &TriggerSystem::trigger_uart_hw_sync},
        {TRIG_TYPE_I2C, &TriggerSystem::trigger_i2c_hw_sync},
        {TRIG_TYPE_SPI, &TriggerSystem::trigger_spi_hw_sync},
    };
    set_rows(*tc, {1, 2, 3});
    for (const Dispatch& d : table) {
        set_type(*tc, d.type);
        const Writes own = run(d.callback);
        EXPECT_FALSE(own.empty()) << "type " << d.type;
        EXPECT_EQ(run(&TriggerSystem::set_trigger_parameter), own) << "type " << d.type;
    }
    // The extremum type has no parameters of its own.
    set_type(*tc, TRIG_TYPE_EXTREMUM);
    EXPECT_TRUE(run(&TriggerSystem::set_trigger_parameter).empty());
}

// ---------------------------------------------------------------- pattern

TEST_F(TriggerSyncTest, PatternTriggersOnItsFirstEdgeSymbol) {
    set_type(*tc, TRIG_TYPE_PATTERN);
    std::array<unsigned char, TRIG_CODE_COUNT> codes;
    codes.fill(TRIG_CODE_DONT_CARE);
    codes[6] = 4; // D2 falling
    codes[9] = 3; // D5 rising: a later edge symbol does not choose the channel
    tc->set_digital_code(codes.data(), TRIG_CODE_COUNT, false);

    EXPECT_EQ(run(&TriggerSystem::set_trigger_source_to_hw), (Writes{{48, 6}}));
    EXPECT_EQ(tc->get_polarity(0, 0), 1);
}

} // namespace
