// An SPI analysis on the simulated board: the acquisition iteration reads each capture and
// hands it to the analysis (a stub pass stands in for the SPI evaluation), the controller's own
// worker thread runs the passes, and a :STOP sent by lxi-tools over VXI-11 reaches the
// controller as a change of the run state.
#include "core/acquire/AcqLinks.h"
#include "core/acquire/AcquireControl.h"
#include "plugins/timing_analyze/AnalyzeControl.h"
#include "plugins/timing_analyze/spi_analyzer/SPI_Analyzer.h"
#include "board/sim/fpga/SimBoardSignals.h"
#include "board/sim/fpga/SimDecoder.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "tests/support/temp_root.h"
#include "plugins/decode/DecodeControl.h"
#include "plugins/decode/DecodeLayers.h"
#include "plugins/decode/DecodeSystem.h"
#include "plugins/timing_analyze/analyze_links.h"
#include "tests/support/eventually.h"
#include "platform/mono_clock.h"
#include "core/mso/mso_thread.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_special.h"
#include "tests/support/sim_frame_board.h"
#include "tests/support/vxi11_portmapped_server.h"
#include "core/horizontal/x_scale_table.h"

#include "tests/plugins/timing_analyze/command_output.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace {

struct StubSpi : AnalyzeEngine {
    std::atomic<int> captures{0}, passes{0};
    int capture() override { return ++captures; }
    int pass() override { return ++passes; }
    int result_state() override { return 1; }
};

// Counts the reads that bring a new acquisition and those that read the same record again,
// above the analysis's own layer; the decoder reads its records below it, as in the program.
using AnalyzeStack = WithAnalyzeAcqLinks<WithDecodeAcqLinks<AcqLinks>>;
struct CountingAcqLinks : AnalyzeStack {
    std::atomic<int> new_reads{0}, held_reads{0};
    void analyze_check_acquire(bool new_acq) override {
        ++(new_acq ? new_reads : held_reads);
        AnalyzeStack::analyze_check_acquire(new_acq);
    }
};

struct AnalyzeBoard {
    osc::test::SimFrameBoard& b = osc::test::sim_frame_board();
    // The FPGA's protocol decoder over the captured record.
    osc::sim::SimDecoder decoder{b.core.fpga, b.core.reads};
    CountingAcqLinks* links = new CountingAcqLinks();  // lives for the process
    StubSpi spi;
    AnalyzeControl* c = nullptr;
    AnalyzeBoard() {
        set_acq_links(links);
        decode_system_init();
        if (analyze_controller_init())
            c = AnalyzeControl::instance();
        if (c) {
            c->set_engine(ANALYZE_SPI, &spi);
            c->set_analyze_type(ANALYZE_SPI, true);
            start_analyze_worker();
        }
        scpi_cmd_special_register();
    }
    void step(osc::FakeClock& clock);
};

// One acquisition of the board: 30 ms on, a capture when armed, the acquisition thread's
// iteration and the frames it made consumed.
void AnalyzeBoard::step(osc::FakeClock& clock) {
    clock.advance_ms(30);
    b.core.fpga.step();
    if (b.core.acq.can_capture())
        b.core.acq.complete_acquisition();
    main_function();
    while (b.ring->filled_count() > 0)
        b.ring->consume();
}

AnalyzeBoard& analyze_board() {
    static AnalyzeBoard* s = new AnalyzeBoard();
    return *s;
}

std::string run(const std::string& cmd) { return command_output(cmd); }

// A bus of known timing on CH1 (clock), CH2 (chip select, active high) and CH3 (MOSI), with
// 40 ns linear edges: thresholds at 30 % and 70 % of 3.3 V cross those edges 0.3 and 0.7 of
// the way, so each measured time is the generator's plus a known share of the edge time.
constexpr double kBit = 1e6, kEdge = 40e3, kDuty = 0.4, kSetup = 1.5e6; // ps
constexpr const char* kSpiBus = R"({"buses": [{"protocol": "spi", "inputs": ["CH1", "CH3", "CH2"],
    "rate": 1000000, "bits": 8, "cs_active_low": false, "frames": [[85, 163]], "duty": 0.4,
    "cs_setup_ns": 1500, "rise_ns": 40, "fall_ns": 40}]})";

// The analyzer's lines thresholded at half of 3.3 V, decoded by sigrok-cli's SPI decoder:
// the first and last sample of every MOSI word.
std::vector<std::pair<long, long>> sigrok_words(const SPI_Analyzer& a, const std::string& dir) {
    const std::uint32_t n = std::min({a.trace_count[0], a.trace_count[1], a.trace_count[2]});
    std::vector<std::uint8_t> bytes(n);
    for (int line : {0, 1, 2}) {
        const float cut = a.zero_code[line] + 1.65f / a.volts_per_code[line];
        const int bit = line == 0 ? 0 : line == 2 ? 1 : 2; // clk 0, mosi 1, cs 2
        for (std::uint32_t i = 0; i < n; ++i)
            if (a.trace_samples[line][i] > cut)
                bytes[i] = static_cast<std::uint8_t>(bytes[i] | 1u << bit);
    }
    const std::string file = dir + "/spi.bin";
    {
        FILE* f = std::fopen(file.c_str(), "wb");
        if (!f)
            return {};
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    const long rate = std::lround(1e12 / a.sample_time_ps);
    const std::string out = run("sigrok-cli -I binary:numchannels=3:samplerate=" + std::to_string(rate) + " -i " + file +
                                " -P spi:clk=0:mosi=1:cs=2:cs_polarity=active-high:wordsize=8 -A spi=mosi-data"
                                " --protocol-decoder-samplenum");
    std::vector<std::pair<long, long>> words;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const std::size_t dash = line.find('-');
        if (dash != std::string::npos && std::isdigit(static_cast<unsigned char>(line[0])))
            words.emplace_back(std::stol(line), std::stol(line.substr(dash + 1)));
    }
    return words;
}

TEST(AnalyzeSim, AnSpiBusOfKnownTimingIsMeasuredPassedAndFailed) {
    AnalyzeBoard& s = analyze_board();
    ASSERT_NE(s.c, nullptr);
    AnalyzeControl& c = *s.c;
    c.set_engine(ANALYZE_SPI, nullptr);
    SPI_Analyzer& a = *SPI_Analyzer::instance();
    AcquireControl* ctl = get_acquire_controller();
    YControl* y = get_y_controller();
    ASSERT_TRUE(ctl && y);
    osc::ScopedFakeClock clock;
    clock->advance_ms(600000);
    const osc::sim::SimBoardSignals before = s.b.core.acq.signals();
    osc::sim::SimBoardSignals sig = before;
    ASSERT_TRUE(sig.parse(kSpiBus));
    s.b.core.acq.set_signals(sig);
    ASSERT_TRUE(osc::test::show_ch1_alone(XSCALE_20US));
    // CH1..CH3 at 1 V/div with 0 V 1.5 divisions below the centre: the 3.3 V swing fits.
    for (int ch = 0; ch < 3; ++ch) {
        y->get_model(ch)->set_active(true, true);
        y->get_model(ch)->set_scale(9, true);
        y->get_model(ch)->set_position(-750, true);
    }
    // The decoder's comparators halfway up the swing, eight-bit words.
    DecodeControl* dc = DecodeControl::instance();
    ASSERT_NE(dc, nullptr);
    for (int ch = 0; ch < 3; ++ch)
        for (int level : {0, 1})
            dc->set_bus_position(ch, level, 825, true);
    dc->set_spi_bit_width(0, 8, true);
    a.clear();
    a.set_sck_src(0, true);
    a.set_cs_src(1, true);
    a.set_sdi_src(2, true);
    a.set_sdo_src(4, true);
    ctl->set_acq_depth(ACQ_DEPTH_FIXED, true);
    ctl->set_memory_depth(25000, true);
    reset_main_iteration_state();
    ctl->run(6);
    auto iterate = [&] { s.step(*clock); };
    c.set_analyze_type(ANALYZE_SPI, true);
    ASSERT_TRUE(c.set_analyze_state(1, true));
    // The analysis switched the decoder to SPI on its lines; back to a short record.
    ctl->set_memory_depth(25000, true);
    const int passes0 = c.get_total_count();
    for (int i = 0; i < 12; ++i) {
        iterate();
        ASSERT_TRUE(osc::test::eventually([&] { return c.data_ready() == 0 && c.run_gate() == 1; })) << i;
    }
    ASSERT_GT(c.get_total_count(), passes0);
    EXPECT_EQ(a.get_result_state(), 1);
    EXPECT_GT(c.get_pass_count(), 0);
    const double dt = a.sample_time_ps;
    ASSERT_GT(dt, 0);
    ASSERT_LT(dt, kEdge / 4) << "the edges need several samples";
    const auto pos = a.get_positions();
    const auto plain = a.get_result_rows();
    auto value_ps = [&](int row) {
        // The plain table holds seconds in scientific notation.
        std::vector<stAnalyzeResultItem> rows;
        {
            const auto all = a.get_plain_rows();
            for (const auto& r : all)
                if (r.Name == plain[static_cast<std::size_t>(row)].Name)
                    return std::stod(r.Value) * (row == 8 ? 1.0 : 1e12);
        }
        return -1.0;
    };
    EXPECT_NEAR(value_ps(9), kDuty * kBit, dt) << "tHIGH";
    EXPECT_NEAR(value_ps(10), (1 - kDuty) * kBit - 0.4 * kEdge, dt) << "tLOW";
    EXPECT_NEAR(1e12 / value_ps(8), kBit + 0.4 * kEdge, dt) << "clock period";
    EXPECT_NEAR(value_ps(13), kSetup - 0.4 * kEdge, dt) << "tSU.CS";
    EXPECT_NEAR(value_ps(15), (1 - kDuty) * kBit - 0.4 * kEdge, dt) << "tSU.SDI";
    EXPECT_NEAR(value_ps(11), 0.4 * kEdge, dt) << "tR.SCK";
    EXPECT_TRUE(pos[9].found);

    // One limit tightened: the next passes fail.
    a.set_high_time(5e-7, true);
    const int fails0 = c.get_fail_count();
    for (int i = 0; i < 3; ++i) {
        iterate();
        ASSERT_TRUE(osc::test::eventually([&] { return c.data_ready() == 0 && c.run_gate() == 1; })) << i;
    }
    EXPECT_EQ(a.get_result_state(), 2);
    EXPECT_GT(c.get_fail_count(), fails0);
    EXPECT_EQ(a.get_result_rows()[9].Status, "Fail");

    // The decoder's frames are the words sigrok-cli finds in the same samples.
    ASSERT_FALSE(a.frames.empty());
    osc::test::TempRoot tmp;
    const auto words = sigrok_words(a, tmp.path());
    if (std::system("command -v sigrok-cli >/dev/null 2>&1") == 0) {
        // sigrok-cli also reports the word the record starts in the middle of, which the
        // hardware decoder leaves out: the frames are its last words, in order, all placed
        // alike in the record; a frame runs from the first to the last sampling edge, one bit
        // shorter than sigrok's word.
        ASSERT_GE(words.size(), a.frames.size());
        ASSERT_LE(words.size(), a.frames.size() + 1);
        const std::size_t skip = words.size() - a.frames.size();
        const long shift = words[skip].first - a.frames[0].start;
        for (std::size_t i = 0; i < a.frames.size(); ++i) {
            const auto& w = words[skip + i];
            EXPECT_NEAR(w.first - a.frames[i].start, shift, 2) << i;
            EXPECT_NEAR(w.second - w.first - (a.frames[i].end - a.frames[i].start), kBit / dt, 3) << i;
        }
    }
    c.set_analyze_state(0, true);
    a.set_high_time(5e-9, true);
    s.b.core.acq.set_signals(before);
    c.set_engine(ANALYZE_SPI, &s.spi);
}

// CH1 alone at 500 us/div in records of 25,000 points: short records keep each simulated
// capture cheap.
bool short_records_of_ch1(AcquireControl& ctl) {
    if (!osc::test::show_ch1_alone(XSCALE_500US))
        return false;
    ctl.set_acq_depth(ACQ_DEPTH_FIXED, true);
    ctl.set_memory_depth(25000, true);
    reset_main_iteration_state();
    return true;
}

TEST(AnalyzeSim, EachAcquisitionReachesTheAnalysisOnceAndARemoteStopHoldsTheRecord) {
    AnalyzeBoard& s = analyze_board();
    ASSERT_NE(s.c, nullptr);
    AnalyzeControl& c = *s.c;
    AcquireControl* ctl = get_acquire_controller();
    ASSERT_NE(ctl, nullptr);
    osc::ScopedFakeClock clock;
    clock->advance_ms(600000);
    ASSERT_TRUE(short_records_of_ch1(*ctl));
    ctl->run(6);
    auto iterate = [&] { s.step(*clock); };
    for (int i = 0; i < 5; ++i)
        iterate();

    ASSERT_TRUE(c.set_analyze_state(1, true));
    ASSERT_EQ(c.get_analyze_state(), 1);
    // The analysis asks for a long record (two channels: 20,000,000 points); back to a short one.
    EXPECT_EQ(ctl->get_memory_depth(), 20000000u);
    ctl->set_memory_depth(25000, true);
    for (int i = 0; i < 5; ++i)
        iterate();
    // From here each acquisition waits for its pass before the next one, so that every one
    // finds the gate open.
    ASSERT_TRUE(osc::test::eventually([&] { return c.data_ready() == 0 && c.run_gate() == 1; }));
    const std::uint64_t acq0 = s.b.core.acq.completions();
    const int reads0 = s.links->new_reads, captures0 = s.spi.captures, passes0 = s.spi.passes;
    for (int i = 0; i < 12; ++i) {
        iterate();
        ASSERT_TRUE(osc::test::eventually([&] { return c.data_ready() == 0 && c.run_gate() == 1; })) << i;
    }
    const int acquisitions = static_cast<int>(s.b.core.acq.completions() - acq0);
    EXPECT_GE(acquisitions, 8);
    EXPECT_EQ(s.links->new_reads - reads0, acquisitions);
    EXPECT_EQ(s.spi.captures - captures0, acquisitions);
    EXPECT_EQ(s.spi.passes - passes0, acquisitions);
    EXPECT_GE(c.get_pass_count(), acquisitions);
    EXPECT_FALSE(c.is_data_held());

    // Other suites on this machine may hold the portmapper for minutes: the remote stop is
    // tried only when the turn comes within ten seconds (within one ctest run the suites that
    // register take turns, so it comes at once).
    osc::test::PortmappedVxi11Server vxi11;
    if (!vxi11.start(std::chrono::seconds(10))) {
        c.set_analyze_state(0, true);
        GTEST_SKIP() << "no portmapper turn on 127.0.0.1: the remote stop is not tried";
    }
    run("timeout 20 lxi scpi --address 127.0.0.1 ':STOP'");
    EXPECT_EQ(ctl->get_acq_status(), 0);
    EXPECT_TRUE(c.is_data_held());
    c.set_analyze_state(0, true);
}

// Passes that last until the test lets each one end: the acquisition runs ahead of them.
struct LaggingSpi : AnalyzeEngine {
    std::mutex m;
    std::condition_variable cv;
    int permits = 0;
    std::atomic<int> captures{0}, passes{0}, started{0};
    int capture() override { return ++captures; }
    int pass() override {
        ++started;
        std::unique_lock<std::mutex> lk(m);
        cv.wait(lk, [this] { return permits > 0; });
        --permits;
        return ++passes;
    }
    int result_state() override { return 1; }
    void permit(int n) {
        {
            std::lock_guard<std::mutex> lk(m);
            permits += n;
        }
        cv.notify_all();
    }
};

// The stop comes while a pass judges a record older than the one the screen then holds: the
// held record is fetched and judged once more before the analysis pauses, so the result rows
// describe it; that pass ends the analysis's work on the record.
TEST(AnalyzeSim, AStopDuringALaggingPassJudgesTheHeldRecordOnce) {
    AnalyzeBoard& s = analyze_board();
    ASSERT_NE(s.c, nullptr);
    AnalyzeControl& c = *s.c;
    AcquireControl* ctl = get_acquire_controller();
    ASSERT_NE(ctl, nullptr);
    osc::ScopedFakeClock clock;
    clock->advance_ms(600000);
    ASSERT_TRUE(short_records_of_ch1(*ctl));
    // Running again after an earlier stop: the acquisition's commands reach the board.
    ctl->run(6);
    for (int k = 0; k < 4 && !s.b.core.manager->is_idle(); ++k)
        s.b.core.manager->execute(true);
    LaggingSpi slow;
    c.set_engine(ANALYZE_SPI, &slow);
    // Whatever the checks find, the worker leaves the passes and the stub before it goes.
    struct Restore {
        AnalyzeBoard& s;
        LaggingSpi& slow;
        ~Restore() {
            slow.permit(1000);
            s.c->set_analyze_state(0, true);
            osc::test::eventually([&] { return slow.started == slow.passes && s.c->run_gate() == 1; });
            s.c->set_engine(ANALYZE_SPI, &s.spi);
        }
    } restore{s, slow};
    ASSERT_TRUE(c.set_analyze_state(1, true));
    ctl->set_memory_depth(25000, true);
    auto iterate = [&] { s.step(*clock); };
    ASSERT_TRUE(osc::test::eventually([&] {
        iterate();
        return slow.started == 1;
    }));
    const int reads0 = s.links->new_reads;
    for (int i = 0; i < 4; ++i)
        iterate();
    ASSERT_GT(s.links->new_reads, reads0) << "records came after the one being judged";
    ASSERT_EQ(slow.captures, 1);
    const int held0 = s.links->held_reads;
    ctl->stop();
    ASSERT_TRUE(c.is_data_held());
    // The stop's own read of the held record comes while the pass still runs; after it the
    // stopped loop reads nothing unless something changes: the end of the lagging pass has the
    // held record checked again.
    ASSERT_TRUE(osc::test::eventually([&] {
        iterate();
        return s.links->held_reads > held0;
    }));
    ASSERT_EQ(slow.captures, 1);
    slow.permit(1);
    EXPECT_TRUE(osc::test::eventually([&] {
        iterate();
        return slow.started == 2;
    })) << "the held record is fetched and judged";
    for (int i = 0; i < 5; ++i)
        iterate();
    slow.permit(1000);
    EXPECT_TRUE(osc::test::eventually([&] { return slow.passes == 2 && c.run_gate() == 1; }));
    for (int i = 0; i < 20; ++i)
        iterate();
    EXPECT_EQ(slow.captures, 2);
    EXPECT_EQ(slow.passes, 2);
    EXPECT_EQ(c.get_pause_state(), 1);
}

} // namespace
