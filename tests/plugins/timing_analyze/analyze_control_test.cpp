// The controller with a fake analyzer and fake surroundings: acquisitions and passes
// alternate, the stop condition, counters per type, start refusals and set-up, the gate
// never above one, the factory reset against a held record, reports, the worker's wait, and
// the worker's own loop on a thread.
#include "plugins/timing_analyze/AnalyzeControl.h"

#include "platform/sys_path.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct FakeEngine : AnalyzeEngine {
    int channels = 2, captures = 0, passes = 0, verdict = 1, frees = 0, clears = 0, reports = 0;
    bool usable = true, result = false;
    int analog_channels() override { return channels; }
    bool sources_usable() override { return usable; }
    int capture() override { return ++captures; }
    int pass() override { return ++passes; }
    int result_state() override { return verdict; }
    void free_data() override { ++frees; }
    void clear() override { ++clears; }
    bool has_result() override { return result; }
    int save_report(int, const std::string& dir, const std::string& name, bool) override {
        ++reports;
        std::ofstream(dir + "/" + name) << "r";
        return 0;
    }
};

struct Control : testing::Test {
    // The worker thread of the Worker cases runs and stops the acquisition too.
    std::atomic<bool> running{true};
    bool fft = false;
    std::atomic<int> stops{0}, runs{0}, held_checks{0};
    int bus_off = 0;
    std::vector<std::uint32_t> depths;
    std::vector<int> prompts;
    std::string prompt_path;
    FakeEngine spi, iic;
    AnalyzeControl c{env()};

    AnalyzeEnv env() {
        AnalyzeEnv e;
        e.acq_running = [this] { return running.load(); };
        e.acq_run = [this] { ++runs; running = true; };
        e.acq_stop = [this] { ++stops; running = false; };
        e.set_depth = [this](std::uint32_t p) { depths.push_back(p); };
        e.fft_on = [this] { return fft; };
        e.prompt = [this](int id) { prompts.push_back(id); };
        e.prompt_text = [this](int id, const char* text) {
            prompts.push_back(id);
            prompt_path = text;
        };
        e.decode_bus_off = [this] { ++bus_off; };
        e.real_path = [](const std::string& p) { return p == "Local" ? testing::TempDir() : p; };
        e.check_held_again = [this] { ++held_checks; };
        return e;
    }
    void SetUp() override {
        c.set_engine(ANALYZE_SPI, &spi);
        c.set_engine(ANALYZE_IIC, &iic);
        c.set_analyze_type(ANALYZE_SPI, true);
    }
};

} // namespace

TEST_F(Control, AcquisitionsAndPassesAlternate) {
    ASSERT_TRUE(c.set_analyze_state(1, true));
    for (int i = 0; i < 1000; ++i) {
        c.check_acquire();
        c.check_acquire(); // a second acquisition before the pass fetches nothing
        ASSERT_EQ(spi.captures, i + 1);
        ASSERT_EQ(c.data_ready(), 1);
        c.StartAnalyze();
        c.StartAnalyze(); // nothing ready: returns at once
        ASSERT_EQ(spi.passes, i + 1);
    }
    EXPECT_EQ(c.get_total_count(), 1000);
    EXPECT_EQ(c.get_pass_count(), 1000);
    EXPECT_EQ(c.run_gate(), 1);
}

TEST_F(Control, FailCountStopsAfterTheThirdFail) {
    c.set_stop_condition(ANALYZE_STOP_FAIL, true);
    c.set_failnum(3, true);
    spi.verdict = 2;
    c.set_analyze_state(1, true);
    for (int i = 0; i < 5; ++i) {
        c.check_acquire();
        c.StartAnalyze();
    }
    EXPECT_EQ(spi.passes, 3);
    EXPECT_EQ(c.get_fail_count(), 3);
    EXPECT_EQ(c.get_stop_reach(), 1);
    EXPECT_EQ(c.get_pause_state(), 1);
    EXPECT_EQ(stops.load(), 1);
    EXPECT_TRUE(c.is_data_held());
}

TEST_F(Control, CountersBelongToTheirType) {
    c.set_analyze_state(1, true);
    c.check_acquire();
    c.StartAnalyze();
    c.set_analyze_type(ANALYZE_IIC, true);
    EXPECT_EQ(c.get_total_count(), 0);
    c.set_analyze_type(ANALYZE_SPI, true);
    EXPECT_EQ(c.get_total_count(), 1);
    c.reset_counts();
    EXPECT_EQ(c.get_total_count(), 0);
}

TEST_F(Control, StartAndStopSetUpTheAcquisition) {
    fft = true;
    c.set_analyze_state(1, true);
    EXPECT_EQ(c.get_analyze_state(), 0);
    EXPECT_EQ(prompts, std::vector<int>{98});
    fft = false;
    c.set_analyze_state(1, true);
    EXPECT_EQ(c.get_analyze_state(), 1);
    EXPECT_EQ(c.get_result_switch(), 1);
    spi.channels = 4;
    c.set_decode_param();
    EXPECT_EQ(depths, (std::vector<std::uint32_t>{20000000u, 10000000u}));
    c.set_analyze_state(0, true);
    EXPECT_EQ(c.get_result_switch(), 0);
    EXPECT_EQ(bus_off, 1);
    EXPECT_EQ(depths.back(), 0u);
}

// The pass/fail run's continue (:TANalysis:PF:OPERate RUN) re-applies the analysis's depth only
// while the analysis is on: with it off the acquisition keeps its own depth.
TEST_F(Control, ContinueSetsTheAnalysisDepthOnlyWhileTheAnalysisIsOn) {
    c.set_pause_state(1, true);
    c.set_pause_state(0, true);
    EXPECT_EQ(depths, std::vector<std::uint32_t>{});
    c.set_analyze_state(1, true);
    depths.clear();
    c.set_pause_state(1, true);
    c.set_pause_state(0, true);
    EXPECT_EQ(depths, std::vector<std::uint32_t>{20000000u});
}

TEST_F(Control, ContinueAfterAnOffSourceKeepsOneFetch) {
    spi.usable = false;
    c.set_analyze_state(1, true);
    c.check_acquire();
    EXPECT_EQ(prompts.back(), 53);
    EXPECT_EQ(c.get_pause_state(), 1);
    EXPECT_EQ(c.run_gate(), 1);
    spi.usable = true;
    c.set_pause_state(0, true);
    EXPECT_EQ(c.run_gate(), 1);
    c.check_acquire();
    c.check_acquire();
    EXPECT_EQ(spi.captures, 1);
}

TEST_F(Control, StoppedAcquisitionPassesReleaseTracesAndAnalyzeOnceRefetches) {
    running = false;
    c.set_analyze_state(1, true);
    c.check_acquire();
    c.StartAnalyze();
    EXPECT_EQ(spi.frees, 1);
    EXPECT_EQ(c.get_pause_state(), 1); // one pass per run request on a held record
    c.analyze_once();
    EXPECT_EQ(spi.captures, 2);
    c.StartAnalyze();
    EXPECT_EQ(spi.passes, 2);
}

// The acquisition runs ahead of a long pass and stops before the pass ends. When records came
// after the one the pass judged, the analysis stays armed and asks for a check of the held
// record, which is fetched and judged once; when none came, the pass judged the held record
// and the analysis pauses at once.
TEST_F(Control, AStopDuringALongPassJudgesTheHeldRecordOnce) {
    struct Case {
        const char* name;
        int acquisitions; // during the pass on the first, the last of them held
        int judged;       // passes from the first fetch until the analysis pauses
    };
    const Case cases[] = {{"records came after the judged one", 3, 2}, {"the judged record is held", 1, 1}};
    c.set_analyze_state(1, true);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        running = true;
        c.notify_run_state(true);
        c.set_pause_state(0, true);
        const int captures0 = spi.captures, passes0 = spi.passes, checks0 = held_checks;
        for (int i = 0; i < k.acquisitions; ++i)
            c.check_acquire(); // the first fetched, the others find the gate taken
        running = false;
        c.notify_run_state(false);
        c.StartAnalyze(); // the long pass ends after the stop
        EXPECT_EQ(held_checks - checks0, k.judged - 1);
        for (int read = 0; read < 3; ++read) {
            c.check_acquire(false); // the held record checked again
            c.StartAnalyze();
        }
        EXPECT_EQ(spi.captures - captures0, k.judged);
        EXPECT_EQ(spi.passes - passes0, k.judged);
        EXPECT_EQ(held_checks - checks0, k.judged - 1);
        EXPECT_EQ(c.get_pause_state(), 1);
        EXPECT_TRUE(c.is_data_held());
        EXPECT_EQ(c.run_gate(), 1);
    }
}

TEST_F(Control, FactoryResetTakesOverAFetchedRecord) {
    c.set_analyze_state(1, true);
    c.check_acquire();
    ASSERT_EQ(c.run_gate(), 0);
    c.reset();
    EXPECT_EQ(c.run_gate(), 1);
    EXPECT_EQ(c.data_ready(), 0);
    EXPECT_EQ(c.get_analyze_state(), 0);
    EXPECT_EQ(spi.clears, 1);
    EXPECT_EQ(iic.clears, 1);
}

TEST_F(Control, ReportsGoToTheRealFolderUnderAFreeName) {
    c.set_result_list_file_name("ta_report", true);
    c.set_report_save(1, true);
    c.save_report();
    EXPECT_EQ(prompts.back(), 96);
    EXPECT_EQ(c.get_report_save(), 0);
    spi.result = true;
    c.save_report();
    c.save_report();
    EXPECT_EQ(spi.reports, 2);
    EXPECT_TRUE(std::ifstream(testing::TempDir() + "/ta_report.csv").good());
    EXPECT_TRUE(std::ifstream(testing::TempDir() + "/ta_report_1.csv").good());
    EXPECT_EQ(prompts.back(), 13);
    std::remove((testing::TempDir() + "/ta_report.csv").c_str());
    std::remove((testing::TempDir() + "/ta_report_1.csv").c_str());
}

TEST_F(Control, TheSavedPromptShowsTheInstrumentsPath) {
    osc::test::TempRoot root;
    const std::string folder = root.host("/run/media/mmcblk0p8/storage");
    root.write("/run/media/mmcblk0p8/storage/.keep", "");
    c.set_result_list_file_path(folder.c_str(), true);
    c.set_result_list_file_name("ta_report", true);
    spi.result = true;
    c.save_report();
    EXPECT_EQ(prompts.back(), 13);
    EXPECT_EQ(prompt_path, "/run/media/mmcblk0p8/storage/ta_report.csv");
}

TEST_F(Control, AReportNameThatLeavesItsFolderWritesNothing) {
    spi.result = true;
    for (const char* name : {"../ta_out", "sub/ta_out", "ta:out", " ta_out"}) {
        c.set_result_list_file_name(name, true);
        c.set_report_save(1, true);
        c.save_report();
        EXPECT_EQ(spi.reports, 0) << name;
        EXPECT_EQ(prompts.back(), 94) << name;
        EXPECT_EQ(c.get_report_save(), 0) << name;
    }
}

TEST_F(Control, WorkerWaitEndsOnStartAndOnATrace) {
    const auto t0 = std::chrono::steady_clock::now();
    std::thread starter([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        c.set_analyze_state(1, true);
        c.check_acquire();
    });
    c.wait_for_work(5000);
    c.wait_for_work(5000);
    starter.join();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(4));
    EXPECT_EQ(c.data_ready(), 1);
}

namespace {

// The worker's steps on a thread of the test's own, with waits far longer than any case may
// take: a case that ends in time was woken, not timed out.
struct Worker : Control {
    static constexpr int kLongWaitMs = 20000;
    struct LoggedEngine : FakeEngine {
        std::mutex mtx;
        std::string log;  // 'p' a pass, 'r' a report, in order
        int pass() override {
            std::lock_guard<std::mutex> lk(mtx);
            log += 'p';
            return FakeEngine::pass();
        }
        int save_report(int type, const std::string& dir, const std::string& name, bool pictures) override {
            std::lock_guard<std::mutex> lk(mtx);
            log += 'r';
            written.push_back(dir + "/" + name);
            return FakeEngine::save_report(type, dir, name, pictures);
        }
        std::string events() {
            std::lock_guard<std::mutex> lk(mtx);
            return log;
        }
        std::vector<std::string> written;
    } eng;
    std::atomic<bool> quit{false}, done{false};
    std::atomic<long> steps{0};
    std::thread worker;

    void SetUp() override {
        Control::SetUp();
        c.set_engine(ANALYZE_SPI, &eng);
        eng.result = true;
        c.set_result_list_file_name("worker_report", true);
        worker = std::thread([this] {
            while (!quit) {
                analyze_worker_step(c, kLongWaitMs);
                ++steps;
            }
            done = true;
        });
    }
    void TearDown() override {
        quit = true;
        // Each switch wakes whichever of its two waits the worker sleeps in.
        while (!done) {
            c.set_analyze_state(1, true);
            c.set_analyze_state(0, true);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        worker.join();
        for (const std::string& f : eng.written)
            std::remove(f.c_str());
    }
    // CPU time the worker thread has used, ns.
    long worker_cpu_ns() {
        clockid_t id;
        timespec ts{};
        if (pthread_getcpuclockid(worker.native_handle(), &id) != 0 || clock_gettime(id, &ts) != 0)
            return -1;
        return ts.tv_sec * 1000000000L + ts.tv_nsec;
    }
};

TEST_F(Worker, StartWakesItAndAReportAskedWhileStoppedComesFirst) {
    c.set_report_save(1, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(eng.events(), "");  // stopped: nothing is served

    ASSERT_TRUE(c.set_analyze_state(1, true));
    c.check_acquire();
    ASSERT_TRUE(osc::test::eventually([&] { return eng.events().size() == 2; })) << eng.events();
    EXPECT_EQ(eng.events(), "rp");
    EXPECT_EQ(c.get_report_save(), 0);
    // The pass gave the gate back: the next acquisition is fetched and analysed.
    c.check_acquire();
    ASSERT_TRUE(osc::test::eventually([&] { return eng.events() == "rpp"; })) << eng.events();
}

TEST_F(Worker, AfterTheStopConditionOnlyReportsAreServed) {
    c.set_stop_condition(ANALYZE_STOP_FAIL, true);
    c.set_failnum(1, true);
    eng.verdict = 2;
    ASSERT_TRUE(c.set_analyze_state(1, true));
    c.check_acquire();
    ASSERT_TRUE(osc::test::eventually([&] { return c.get_stop_reach() == 1; }));
    EXPECT_EQ(stops.load(), 1);
    c.check_acquire();  // paused: nothing fetched
    c.set_report_save(1, true);
    ASSERT_TRUE(osc::test::eventually([&] { return eng.events() == "pr"; })) << eng.events();
    EXPECT_EQ(c.get_fail_count(), 1);
    EXPECT_EQ(c.get_total_count(), 1);
}

TEST_F(Worker, IdleItTakesNoMeasurableCpu) {
    // Stopped, then running with no trace to analyse: each for 300 ms.
    for (int state : {0, 1}) {
        c.set_analyze_state(state, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const long cpu0 = worker_cpu_ns(), steps0 = steps;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const long cpu = worker_cpu_ns() - cpu0;
        ASSERT_GE(cpu0, 0);
        std::printf("worker CPU with analysis state %d: %.3f ms in 300 ms (%.2f %%), %ld steps\n", state,
                    cpu / 1e6, cpu / 3e6, steps - steps0);
        EXPECT_LT(cpu, 15'000'000L) << "state " << state;  // a polling loop would take the whole core
        EXPECT_LE(steps - steps0, 1) << "state " << state;
    }
}

} // namespace
