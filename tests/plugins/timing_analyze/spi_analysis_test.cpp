// The SPI analysis on a faked instrument: the edge detector on small traces, the clock
// windows, the capture of the four lines with its chunked reads, the level hand-over, the
// judging of the rows and the shown rows.
#include "plugins/timing_analyze/spi_analyzer/SPI_Analyzer.h"
#include "plugins/timing_analyze/spi_analyzer/spi_value_text.h"
#include "tests/support/test_hooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <map>
#include <vector>

namespace {

float bits_float(std::uint32_t u) {
    float f = 0;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// The analyzer with every instrument link faked: channels on, scale 0.01 V per code at
// zero code 0 (threshold codes 30 and 70 for a 1 V level), no decoder polarity.
struct SpiAnalysis : testing::Test {
    SPI_Analyzer& a = *SPI_Analyzer::instance();
    osc::test::TestHooks fakes;
    std::map<int, std::vector<std::uint16_t>> channel; // samples per channel
    std::vector<std::pair<int, std::int64_t>> reads;   // (channel, first) of every read
    std::vector<int> loads;
    bool channel_on[4] = {true, true, true, true};
    std::int64_t depth = 0;
    int fail_read_at = -1;

    void SetUp() override {
        a.clear();
        a.result_state = 0;
        SpiAnalyzerLinks l;
        l.sample_time_ps = [] { return 1000.0; };
        l.depth = [this] { return depth; };
        l.vertical = [](int, double* scale, std::int16_t* pos) {
            *scale = 5.0; // 0.01 V per code
            *pos = 0;
        };
        l.probe = [](int) { return 1.0f; };
        l.active = [this](int ch) { return ch >= 0 && ch < 4 && channel_on[ch]; };
        l.unit = [](int) { return std::uint8_t{0}; };
        l.read = [this](int ch, int count, std::int64_t first, std::uint16_t* dst) {
            reads.emplace_back(ch, first);
            if (fail_read_at >= 0 && first >= fail_read_at)
                return 0;
            const auto& s = channel[ch];
            for (int i = 0; i < count; ++i)
                dst[i] = first + i < static_cast<std::int64_t>(s.size()) ? s[static_cast<std::size_t>(first + i)] : 0;
            return count;
        };
        l.meas_load = [this](int ch) {
            loads.push_back(ch);
            return true;
        };
        l.meas_item = [](int ch, int type, float* out) {
            *out = type == 3 ? 3.3f + ch : type == 4 ? 0.1f : 0.0f;
            return type == 3 || type == 4;
        };
        l.analyze_running = [] { return true; };
        fakes.install(spi_analyzer_links(), l);
    }
    void TearDown() override {
        fakes.restore();
        a.clear();
        a.result_state = 0;
    }
    // One line's trace straight into the record.
    void trace(int line, std::vector<std::uint16_t> s) {
        a.trace_samples[line] = s;
        a.trace_count[line] = static_cast<std::uint32_t>(s.size());
        a.zero_code[line] = 0;
        a.volts_per_code[line] = 0.01f;
        a.sample_time_ps = 1000.0;
    }
    void thresholds() {
        a.set_level(1.0, true);
        a.set_threshold_high(70.0f, true);
        a.set_threshold_low(30.0f, true);
    }
};

struct EdgeCase {
    const char* name;
    std::vector<std::uint16_t> samples;
    std::vector<stSpiEdge> edges;       // kind 0 rising, 1 falling
    std::vector<stSpiEdge> glitches;    // kind: size in codes
};

TEST_F(SpiAnalysis, TheDetectorFindsEdgesAndGlitchesWithInterpolatedCrossings) {
    const EdgeCase cases[] = {
        {"square wave through the band: one rising and one falling edge per period",
         {0, 50, 100, 100, 50, 0, 0, 50, 100, 100, 50, 0},
         {{1, 2, 0.6, 1.4, 0}, {4, 5, 3.6, 4.4, 1}, {7, 8, 6.6, 7.4, 0}, {10, 11, 9.6, 10.4, 1}},
         {}},
        {"slow start", {0, 0, 0, 50, 100}, {{3, 4, 2.6, 3.4, 0}}, {}},
        {"start inside the band skips the first transition", {50, 100, 50, 0}, {{2, 3, 1.6, 2.4, 1}}, {}},
        {"a dip before the first completed edge is no glitch", {0, 40, 35, 50, 100}, {{1, 4, 0.75, 3.4, 0}}, {}},
        {"after a falling edge a rise that dips is one glitch sized by its last step",
         {100, 50, 0, 40, 60, 50, 65, 100},
         {{1, 2, 0.6, 1.4, 1}},
         {{3, 7, 2.75, 6.142857, 35}}},
        {"a runt falls back into the low zone as a glitch",
         {100, 50, 0, 40, 60, 40, 0},
         {{1, 2, 0.6, 1.4, 1}},
         {{3, 6, 2.75, 5.25, 60}}},
        {"a step from zone to zone between two samples is an edge", {0, 100, 0}, {{1, 1, 0.3, 0.7, 0}, {2, 2, 1.3, 1.7, 1}}, {}},
    };
    thresholds();
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        trace(0, c.samples);
        ASSERT_TRUE(a.GetSCKEdges());
        ASSERT_EQ(a.sck_edges.size(), c.edges.size());
        for (std::size_t i = 0; i < c.edges.size(); ++i) {
            EXPECT_EQ(a.sck_edges[i].start, c.edges[i].start) << i;
            EXPECT_EQ(a.sck_edges[i].end, c.edges[i].end) << i;
            EXPECT_NEAR(a.sck_edges[i].departure, c.edges[i].departure * 1000, 1e-3) << i;
            EXPECT_NEAR(a.sck_edges[i].arrival, c.edges[i].arrival * 1000, 1e-3) << i;
            EXPECT_EQ(a.sck_edges[i].kind, c.edges[i].kind) << i;
        }
        ASSERT_EQ(a.sck_glitches.size(), c.glitches.size());
        for (std::size_t i = 0; i < c.glitches.size(); ++i) {
            EXPECT_EQ(a.sck_glitches[i].start, c.glitches[i].start);
            EXPECT_EQ(a.sck_glitches[i].end, c.glitches[i].end);
            EXPECT_NEAR(a.sck_glitches[i].departure, c.glitches[i].departure * 1000, 1e-3);
            EXPECT_NEAR(a.sck_glitches[i].arrival, c.glitches[i].arrival * 1000, 1e-3);
            EXPECT_FLOAT_EQ(bits_float(a.sck_glitches[i].kind), static_cast<float>(c.glitches[i].kind));
        }
    }
    // Nothing runs while no analysis does.
    fakes.install(spi_analyzer_links().analyze_running, [] { return false; });
    EXPECT_FALSE(a.GetSCKEdges());
    EXPECT_TRUE(a.sck_edges.empty());
}

TEST_F(SpiAnalysis, ClockPeriodsFollowTheChipSelectWindows) {
    // Ten clock edges, rising first, every 10 samples.
    std::vector<stSpiEdge> sck;
    for (int i = 0; i < 10; ++i)
        sck.push_back({10 * i, 10 * i + 1, 10.0 * i, 10.0 * i + 1, static_cast<std::uint32_t>(i % 2)});
    struct Case {
        const char* name;
        std::vector<stSpiEdge> cs;
        std::size_t periods;
    } cases[] = {
        {"no chip select: every sampling edge", {}, 4},
        {"one chip-select edge: every sampling edge", {{25, 26, 25, 26, 0}}, 4},
        {"an active window between two chip-select edges", {{25, 26, 25, 26, 0}, {75, 76, 75, 76, 1}}, 1},
        {"after the last edge when it opens a window", {{25, 26, 25, 26, 1}, {35, 36, 35, 36, 0}}, 2},
    };
    a.frames = {{0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a.sck_edges = sck;
        a.cs_edges = c.cs;
        ASSERT_TRUE(a.GetClockFiltered());
        EXPECT_EQ(a.clock_periods.size(), c.periods);
        EXPECT_EQ(a.high_times.size(), c.periods);
        EXPECT_EQ(a.low_times.size(), c.periods);
    }
    // A period runs from one sampling edge to the arrival two edges on.
    a.cs_edges.clear();
    a.GetClockFiltered();
    EXPECT_DOUBLE_EQ(a.clock_periods[0].value, 1e12 / 21.0);
    EXPECT_DOUBLE_EQ(a.high_times[0].value, 10.0);
    // Without decoded frames there is no clock list.
    a.frames.clear();
    EXPECT_FALSE(a.GetClockFiltered());
    EXPECT_TRUE(a.clock_periods.empty());
}

TEST_F(SpiAnalysis, TheCaptureReadsEveryUsedLineInChunks) {
    depth = 30000;
    for (int ch = 0; ch < 4; ++ch)
        channel[ch].assign(30000, static_cast<std::uint16_t>(100 * (ch + 1)));
    // SCK alone.
    a.set_sck_src(0, true);
    ASSERT_TRUE(a.GetTraceData());
    EXPECT_FALSE(a.cs_is_analog || a.sdi_is_analog || a.sdo_is_analog);
    EXPECT_EQ(a.trace_count[0], 30000u);
    EXPECT_EQ(a.trace_samples[0].size(), 30256u);
    EXPECT_TRUE(a.trace_samples[1].empty());
    EXPECT_EQ(reads, (std::vector<std::pair<int, std::int64_t>>{{0, 0}, {0, 25000}}));
    EXPECT_FLOAT_EQ(a.zero_code[0], 2048.0f);
    EXPECT_FLOAT_EQ(a.volts_per_code[0], 0.01f);
    EXPECT_EQ(a.count_analog_channels(), 1);

    // SCK and CS on one channel: one channel counted, both lines read with equal contents.
    a.set_cs_src(0, true);
    ASSERT_TRUE(a.GetTraceData());
    EXPECT_EQ(a.count_analog_channels(), 1);
    EXPECT_EQ(a.trace_samples[0], a.trace_samples[1]);
    EXPECT_EQ(a.trace_count[1], 30000u);

    // Four channels.
    a.set_cs_src(1, true);
    a.set_sdi_src(2, true);
    a.set_sdo_src(3, true);
    EXPECT_EQ(a.count_analog_channels(), 4);
    EXPECT_TRUE(a.check_sources());
    channel_on[1] = false;
    EXPECT_FALSE(a.check_sources());
    channel_on[1] = true;

    // A read that fails ends the line's record where it stands.
    reads.clear();
    fail_read_at = 25000;
    ASSERT_TRUE(a.GetTraceData());
    for (int line = 0; line < 4; ++line)
        EXPECT_EQ(a.trace_count[line], 25000u) << line;
    fail_read_at = -1;

    // Nothing acquired: the previous record stays.
    depth = 0;
    EXPECT_FALSE(a.GetTraceData());
    EXPECT_EQ(a.trace_count[0], 25000u);
}

TEST_F(SpiAnalysis, LevelsAreHandedOverOncePerChannel) {
    a.set_sck_src(0, true);
    a.set_sdo_src(0, true);
    a.sdo_is_analog = true;
    ASSERT_TRUE(a.CalculateVolts());
    EXPECT_EQ(loads, std::vector<int>{0});
    EXPECT_FLOAT_EQ(a.level_values[0].value, 3.3f);
    EXPECT_FLOAT_EQ(a.level_values[6].value, 3.3f);
    EXPECT_FLOAT_EQ(a.level_values[7].value, 0.1f);
    const auto pos = a.get_positions();
    EXPECT_TRUE(pos[0].found && pos[1].found && pos[6].found && pos[7].found);
    EXPECT_FALSE(pos[2].found || pos[20].found);

    // The library refusing SCK marks nothing.
    a.reset_result_texts();
    fakes.install(spi_analyzer_links().meas_load, [](int) { return false; });
    EXPECT_FALSE(a.CalculateVolts());
    for (const auto& p : a.get_positions())
        EXPECT_FALSE(p.found);
}

TEST_F(SpiAnalysis, RowsAreJudgedAgainstTheirLimits) {
    a.set_high_time(5e-9, true);
    // tHIGH fails below 5000 ps and passes at it.
    for (double v : {4999.0, 5000.0}) {
        a.reset_result_texts();
        a.clear_work_lists();
        a.high_times = {{0, 1, 0, v, v}};
        ASSERT_EQ(a.GetResult(), 1);
        EXPECT_EQ(a.get_result_rows()[9].Status, v < 5000 ? "Fail" : "Pass");
        EXPECT_EQ(a.get_result_state(), v < 5000 ? 2 : 1);
        const auto plain = a.get_plain_rows();
        EXPECT_EQ(plain[3].Name, "tHIGH(min)");
        EXPECT_EQ(plain[3].Value, format_scientific(6, v / 1e12));
        EXPECT_EQ(plain[3].ParamMin, "5.000000e-09");
    }

    // Without the speed filter the frequency has values but neither limits nor a status.
    a.reset_result_texts();
    a.clear_work_lists();
    a.set_speed_filter(ANALYZE_OFF, true);
    a.clock_periods = {{0, 2, 0, 1e6, 1e6}, {2, 4, 1e6, 3e6, 5e5}};
    a.GetResult();
    auto rows = a.get_result_rows();
    EXPECT_EQ(rows[8].ParamMax, "---");
    EXPECT_EQ(rows[8].Status, "---");
    EXPECT_EQ(rows[8].Value, "1000KHz");
    EXPECT_EQ(a.get_plain_rows()[2].ValueMin, "5.000000e+05");
    EXPECT_EQ(a.get_positions()[8].second, 2);

    // Glitch rows alone: Fail on their row, Pass overall; the size is a step in codes.
    a.reset_result_texts();
    a.clear_work_lists();
    a.volts_per_code[0] = 0.01f;
    a.zero_code[0] = 2048;
    float size = 40;
    std::uint32_t bits;
    std::memcpy(&bits, &size, sizeof bits);
    a.sck_glitches = {{5, 9, 5000, 9000, bits}};
    ASSERT_EQ(a.GetResult(), 1);
    EXPECT_EQ(a.get_result_state(), 1);
    rows = a.get_result_rows();
    EXPECT_EQ(rows[22].Status, "Fail");
    EXPECT_EQ(rows[22].Value, "400mV");
    EXPECT_EQ(a.get_positions()[22].second_time, 9000);

    // No row with a value: no verdict.
    a.reset_result_texts();
    a.clear_work_lists();
    EXPECT_EQ(a.GetResult(), 0);
    EXPECT_EQ(a.get_result_state(), 0);
}

// Copies taken while passes judge the rows never mix two passes: a row's three values and
// its status always belong together.
TEST_F(SpiAnalysis, CopiesOfTheRowsNeverMixTwoPasses) {
    a.set_high_time(5e-9, true);
    std::atomic<bool> stop{false};
    std::atomic<int> judged{0};
    std::thread judge([&] {
        for (int i = 0; !stop; ++i) {
            const double v = i % 2 ? 4000.0 : 8000.0;
            a.high_times = {{0, 1, 0, v, v}};
            a.GetResult();
            ++judged;
        }
    });
    // Copies start once the rows hold values (a loaded machine may start the thread late).
    while (judged == 0)
        std::this_thread::yield();
    int mixed = 0, seen = 0;
    for (int i = 0; i < 3000; ++i) {
        for (const auto& r : a.get_plain_rows()) {
            if (r.Name != "tHIGH(min)" || r.Value == "---")
                continue;
            ++seen;
            const bool fail = r.Value == "4.000000e-09";
            if (r.ValueMin != r.Value || r.ValueMax != r.Value || r.Status != (fail ? "Fail" : "Pass"))
                ++mixed;
        }
    }
    stop = true;
    judge.join();
    EXPECT_GT(seen, 0);
    EXPECT_EQ(mixed, 0);
}

TEST_F(SpiAnalysis, APassWithNothingFoundRunsAndGivesNoVerdict) {
    fakes.install(spi_analyzer_links().meas_load, [](int) { return false; });
    trace(0, std::vector<std::uint16_t>(100, 0));
    EXPECT_EQ(a.run_analysis(), 1);
    EXPECT_EQ(a.get_result_state(), 0);
    // The SCK channel switched off: refused with the prompt.
    int prompted = 0;
    fakes.install(spi_analyzer_links().prompt, [&](int id) { prompted = id; });
    channel_on[0] = false;
    EXPECT_EQ(a.run_analysis(), 0);
    EXPECT_EQ(prompted, 53);
}

TEST_F(SpiAnalysis, WithoutFramesTheClockRowsStayEmptyWhileEdgesAreTimed) {
    thresholds();
    std::vector<std::uint16_t> s;
    for (int p = 0; p < 6; ++p)
        for (std::uint16_t v : {0, 0, 50, 100, 100, 50})
            s.push_back(v);
    trace(0, s);
    a.frames.clear();
    ASSERT_EQ(a.run_analysis(), 1);
    const auto rows = a.get_result_rows();
    for (int r : {8, 9, 10, 15, 16})
        EXPECT_EQ(rows[static_cast<std::size_t>(r)].Value, "---") << rows[static_cast<std::size_t>(r)].Name;
    EXPECT_NE(rows[11].Value, "---");
    EXPECT_NE(rows[12].Value, "---");
}

TEST_F(SpiAnalysis, ShownRowsFollowTheLinesInUse) {
    a.set_cs_src(4, true);
    a.set_sdi_src(4, true);
    a.set_sdo_src(3, true);
    auto names = [&] {
        std::vector<std::string> n;
        a.build_report_rows();
        for (const auto& r : a.result_items)
            n.push_back(r.Index + " " + r.Name);
        return n;
    };
    const std::vector<std::string> expect = {"1 VIH.SCK",    "2 VIL.SCK",     "3 VIH.SDO",    "4 VIL.SDO",
                                             "5 Freq.SCK",   "6 tHIGH(min)",  "7 tLOW(min)",  "8 tR.SCK(max)",
                                             "9 tF.SCK(max)", "10 tV.SDO(max)", "11 tHD.SDO(min)"};
    EXPECT_EQ(names(), expect);
    a.set_sdo_dis_switch(ANALYZE_ON, true);
    EXPECT_EQ(names().back(), "12 tDIS.SDO(min)");
}

} // namespace
