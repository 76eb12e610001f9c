// The search condition as register values, read back from the simulated FPGA's write log.
#include "tests/plugins/search/search_fixture.h"

namespace {

using osc::sim::RegWrite;

constexpr std::uint16_t DECODE_232 = 2962, TYPE = 3020, CONFIG = 3022, MAX_L = 3024, MAX_H = 3026,
                        MIN_L = 3028, MIN_H = 3030, SYMBOLS = 3034, EDGE_NUM = 3042;

class SearchSystem : public SearchTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(hw_rig().attached);
        SearchTest::SetUp();
        channels[0].on = channels[1].on = channels[2].on = channels[3].on = true;
        hw_rig().fpga.clear_logs();
    }
    // The search's own registers, in the order written.
    std::vector<RegWrite> search_writes() {
        std::vector<RegWrite> out;
        for (const RegWrite& w : writes())
            if (w.addr == DECODE_232 || (w.addr >= TYPE && w.addr <= EDGE_NUM))
                out.push_back(w);
        return out;
    }
    std::uint32_t u32(std::uint16_t lo, std::uint16_t hi) { return last_write(lo) | std::uint32_t(last_write(hi)) << 16; }
};

TEST_F(SearchSystem, EachTypeWritesItsConditionInOrder) {
    record.SampleTime = 1000;  // 1 GSa/s: a count of 6.4 ns is 6.4 samples
    dc->set_decode_src(SEARCH_BUS, 0, 1, false);
    sc->set_search_type(SEARCH_RUNT, false);
    sc->set_search_runt_polarity(1, false);
    sc->set_search_runt_condition(2, false);
    sc->set_search_runt_time_width(1, 10, false);
    sc->set_search_runt_time_width(0, 5, false);
    sys->search_param_hw_sync();
    const std::vector<RegWrite> expected = {
        {TYPE, 3}, {DECODE_232, 0x100}, {CONFIG, 1 << 3 | 2 << 4}, {MAX_L, 64}, {MAX_H, 0}, {MIN_L, 32}, {MIN_H, 0},
    };
    EXPECT_EQ(search_writes(), expected);
}

TEST_F(SearchSystem, TypesWithoutParametersWriteOnlyTheType) {
    sc->set_search_type(11, false);
    sys->search_param_hw_sync();
    const std::vector<RegWrite> expected = {{TYPE, 11}};
    EXPECT_EQ(search_writes(), expected);
}

TEST_F(SearchSystem, TimesBecomeSampleCountsWithinThirtyTwoBits) {
    record.SampleTime = 1000;
    sc->set_search_type(SEARCH_TIMEOUT, false);
    sc->set_search_timeout_time(1, false);
    record.SampleTime = 100000;  // 10 MSa/s: 6.4 ns is 0.064 samples
    sys->search_param_hw_sync();
    EXPECT_EQ(u32(MIN_L, MIN_H), 1u) << "a timeout under one sample is one sample";

    record.SampleTime = 10;  // 100 GSa/s
    sc->set_search_type(SEARCH_WINDOW, false);
    sc->set_search_window_time(1562500000, false);  // 10 s: 10^12 samples
    sys->search_param_hw_sync();
    EXPECT_EQ(u32(MIN_L, MIN_H), 4294967295u);
}

TEST_F(SearchSystem, PatternSelectsItsFirstEdgeSymbolAndHidesSourcesThatAreOff) {
    sc->set_search_type(SEARCH_PATTERN, false);
    std::uint8_t code[SEARCH_CODE_BYTES];
    std::fill(code, code + SEARCH_CODE_BYTES, 2);
    code[0] = 0;  // CH1 high
    code[2] = 1;  // CH3 low
    code[6] = 3;  // D2 rising
    code[9] = 4;  // D5 falling, after the first edge symbol
    sc->set_search_digital_code(code, sizeof code, false);
    channels[2].on = false;
    la_on = true;
    sys->search_param_hw_sync();
    EXPECT_EQ(last_write(DECODE_232), 6 << 8);
    EXPECT_EQ(last_write(CONFIG), 0);
    std::uint64_t word = 0;
    for (int k = 0; k < 4; ++k)
        word |= std::uint64_t(last_write(static_cast<std::uint16_t>(SYMBOLS + 2 * k))) << (16 * k);
    EXPECT_EQ(word & 7u, 0u) << "CH1 high";
    EXPECT_EQ((word >> 6) & 7u, 2u) << "CH3 hidden: don't care";
    EXPECT_EQ((word >> 18) & 7u, 3u) << "D2 rising";
    EXPECT_EQ((word >> 27) & 7u, 4u) << "D5 falling";

    la_on = false;
    std::fill(code, code + SEARCH_CODE_BYTES, 2);
    code[1] = 4;
    sc->set_search_digital_code(code, sizeof code, false);
    hw_rig().fpga.clear_logs();
    sys->search_param_hw_sync();
    EXPECT_EQ(last_write(DECODE_232), 1 << 8);
    EXPECT_EQ(last_write(CONFIG), 1) << "falling edge";
}

TEST_F(SearchSystem, SetupHoldAndDelayPlaceTheirTwoSourcesOppositely) {
    dc->set_decode_src(SEARCH_BUS, 0, 1, false);
    dc->set_decode_src(SEARCH_BUS, 1, 2, false);
    sc->set_search_type(SEARCH_SETUPHOLD, false);
    sc->set_search_setuphold_data_type(1, false);
    sc->set_search_setuphold_condition(2, false);
    sc->set_search_setuphold_edge_type(1, false);
    sys->search_param_hw_sync();
    EXPECT_EQ(last_write(DECODE_232), 2 << 8) << "line 1's source";
    EXPECT_EQ(last_write(CONFIG), 1 << 11 | 1 << 6 | 2 << 4 | 1) << "line 0's source in the word";

    hw_rig().fpga.clear_logs();
    sc->set_search_type(SEARCH_DELAY, false);
    sc->set_search_delay_edge_2(1, false);
    sc->set_search_delay_edge_1(1, false);
    sc->set_search_delay_condition(1, false);
    sys->search_param_hw_sync();
    EXPECT_EQ(last_write(DECODE_232), 1 << 8) << "line 0's source";
    EXPECT_EQ(last_write(CONFIG), 1 << 11 | 2 << 6 | 1 << 4 | 1) << "line 1's source in the word";
}

TEST_F(SearchSystem, NthEdgeWritesItsCount) {
    sc->set_search_type(SEARCH_NTH_EDGE, false);
    sc->set_search_nth_edge_num(7, false);
    sc->set_search_nth_edge_slope(1, false);
    sys->search_param_hw_sync();
    EXPECT_EQ(last_write(EDGE_NUM), 7);
    EXPECT_EQ(last_write(CONFIG), 1);
}

} // namespace
