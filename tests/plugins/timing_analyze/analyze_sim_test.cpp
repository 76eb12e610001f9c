// An SPI analysis on the simulated board: the acquisition iteration reads each capture and
// hands it to the analysis (a stub pass stands in for the SPI evaluation), the controller's own
// worker thread runs the passes, and a :STOP sent by lxi-tools over VXI-11 reaches the
// controller as a change of the run state.
#include "AcqLinks.h"
#include "AcquireControl.h"
#include "AnalyzeControl.h"
#include "analyze_links.h"
#include "eventually.h"
#include "mono_clock.h"
#include "mso_thread.h"
#include "scpi_cmd_special.h"
#include "sim_frame_board.h"
#include "vxi11_portmapped_server.h"
#include "x_scale_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace {

struct StubSpi : AnalyzeEngine {
    std::atomic<int> captures{0}, passes{0};
    int capture() override { return ++captures; }
    int pass() override { return ++passes; }
    int result_state() override { return 1; }
};

// Counts the reads that bring a new acquisition, above the analysis's own layer.
struct CountingAcqLinks : WithAnalyzeAcqLinks<AcqLinks> {
    std::atomic<int> new_reads{0};
    void analyze_check_acquire(bool new_acq) override {
        if (new_acq)
            ++new_reads;
        WithAnalyzeAcqLinks<AcqLinks>::analyze_check_acquire(new_acq);
    }
};

struct AnalyzeBoard {
    osc::test::SimFrameBoard& b = osc::test::sim_frame_board();
    CountingAcqLinks* links = new CountingAcqLinks();  // lives for the process
    StubSpi spi;
    AnalyzeControl* c = nullptr;
    AnalyzeBoard() {
        set_acq_links(links);
        if (analyze_controller_init())
            c = AnalyzeControl::instance();
        if (c) {
            c->set_engine(ANALYZE_SPI, &spi);
            c->set_analyze_type(ANALYZE_SPI, true);
            start_analyze_worker();
        }
        scpi_cmd_special_register();
    }
};

AnalyzeBoard& analyze_board() {
    static AnalyzeBoard* s = new AnalyzeBoard();
    return *s;
}

std::string run(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen((cmd + " 2>&1").c_str(), "r")) {
        char buf[512];
        for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

TEST(AnalyzeSim, EachAcquisitionReachesTheAnalysisOnceAndARemoteStopHoldsTheRecord) {
    AnalyzeBoard& s = analyze_board();
    ASSERT_NE(s.c, nullptr);
    AnalyzeControl& c = *s.c;
    AcquireControl* ctl = get_acquire_controller();
    ASSERT_NE(ctl, nullptr);
    osc::ScopedFakeClock clock;
    clock->advance_ms(600000);
    ASSERT_TRUE(osc::test::show_ch1_alone(XSCALE_500US));
    // Short records keep each simulated capture cheap.
    ctl->set_acq_depth(ACQ_DEPTH_FIXED, true);
    ctl->set_memory_depth(25000, true);
    reset_main_iteration_state();
    ctl->run(6);
    auto iterate = [&] {
        clock->advance_ms(30);
        s.b.core.fpga.step();
        if (s.b.core.acq.can_capture())
            s.b.core.acq.complete_acquisition();
        main_function();
        while (s.b.ring->filled_count() > 0)
            s.b.ring->consume();
    };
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

} // namespace
