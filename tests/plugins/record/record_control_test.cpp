// The record's rules against the simulated FPGA's register write log: frame steps, frame
// limit, the synchronisation's register order and counts, start and stop with their refusals,
// the end of a recording, the guard and the playback pacing.
#include "tests/core/hardware/hw_test_rig.h"
#include "plugins/record/RecordControl.h"
#include "plugins/record/RecordRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using osc::sim::RegWrite;
using Range = std::pair<std::uint32_t, std::uint32_t>;

constexpr std::uint16_t kPlayStartL = 178, kPlayStartH = 180, kPlayEndL = 290, kPlayEndH = 292;
constexpr std::uint16_t kTotalL = 4944, kTotalH = 4946, kOverflow = 4920;

class RecordTest : public ::testing::Test {
protected:
    RecordControl& rc = RecordControl::instance();
    std::vector<int> pushed, prompts, runs, sweeps;
    int stops = 0;
    int status = 0, mode = 0, sweep = 0;
    bool scan_roll = false, scanning = false;
    bool active[4] = {true, false, false, false};
    std::string model = "X";
    std::uint32_t length = 2500, capacity = 100000000;
    std::int64_t now = 1000;
    std::vector<int> guard_during_sweep;

    void SetUp() override {
        ASSERT_TRUE(hw_rig().attached);
        rc.init();
        RecordLinks& l = rc.links();
        l = RecordLinks{};
        l.hw = [] { return hw_rig().hw; };
        l.push_command = [this](int id) { pushed.push_back(id); };
        l.prompt = [this](int id) { prompts.push_back(id); };
        l.scan_or_roll = [this] { return scan_roll; };
        l.scan_running = [this] { return scanning; };
        l.channel_active = [this](int ch) { return active[ch]; };
        l.acq_mode = [this] { return mode; };
        l.acq_status = [this] { return status; };
        l.acq_stop = [this] {
            ++stops;
            status = 0;
        };
        l.acq_run = [this](int s) { runs.push_back(s); };
        l.sweep = [this] { return sweep; };
        l.set_sweep = [this](int s) {
            guard_during_sweep.push_back(rc.check_record_running());
            sweeps.push_back(s);
            sweep = s;
        };
        l.model_name = [this] { return model; };
        l.record_length = [this] { return length; };
        l.memory_capacity = [this] { return capacity; };
        l.now_us = [this] { return now; };
        rc.set_record_enable(false, false);
        rc.set_record_enable(true, false);
        rc.set_record_start(0, false);
        rc.set_record_end(0, false);
        rc.set_record_cur(0, false);
        rc.set_record_target(1, false);
        rc.set_play_order(0, false);
        rc.set_play_step(0, false);
        rc.set_play_interval(1, false);
        rc.set_record_interval(0, false);
        hw_rig().fpga.poke(kTotalL, 0);
        hw_rig().fpga.poke(kTotalH, 0);
        hw_rig().fpga.poke(kOverflow, 0);
        pushed.clear();
        prompts.clear();
        hw_rig().fpga.clear_logs();
    }

    std::vector<RegWrite> writes() { return hw_rig().fpga.write_log(); }
    // The play ranges written, in order.
    std::vector<Range> ranges() {
        std::vector<Range> out;
        std::uint32_t start = 0;
        std::uint32_t end_low = 0;
        for (const RegWrite& w : writes()) {
            if (w.addr == kPlayStartL)
                start = w.value;
            else if (w.addr == kPlayStartH)
                start |= static_cast<std::uint32_t>(w.value) << 16;
            else if (w.addr == kPlayEndL)
                end_low = w.value;
            else if (w.addr == kPlayEndH)
                out.emplace_back(start, end_low | static_cast<std::uint32_t>(w.value) << 16);
        }
        return out;
    }
    std::vector<std::uint16_t> values_of(std::uint16_t addr) {
        std::vector<std::uint16_t> v;
        for (const RegWrite& w : writes())
            if (w.addr == addr)
                v.push_back(w.value);
        return v;
    }
    void hold(std::uint32_t start, std::uint32_t end, std::uint32_t cur) {
        rc.set_record_start(start, false);
        rc.set_record_end(end, false);
        rc.set_record_cur(cur, false);
        hw_rig().fpga.clear_logs();
    }
};

TEST_F(RecordTest, FrameStepsWrapAndClamp) {
    struct Row {
        const char* name;
        std::uint32_t start, end, cur;
        int step;
        Range shown;
        std::uint32_t cur_after;
    };
    const Row rows[] = {
        {"no frames: the first frame alone, cur kept", 0, 0, 7, 1, {0, 0}, 7},
        {"one frame: the first frame alone, cur kept", 0, 1, 3, -1, {0, 0}, 3},
        {"forward from the last frame wraps to 0", 0, 5, 4, 1, {0, 0}, 0},
        {"backward from the start wraps to the end", 2, 5, 2, -1, {4, 4}, 4},
        {"backward from below the start wraps to the end", 2, 5, 0, -1, {4, 4}, 4},
        {"forward from below the start shows start + 1", 2, 5, 0, 1, {3, 3}, 3},
        {"a step of -5 moves one frame", 0, 10, 6, -5, {5, 5}, 5},
        {"a step of 0 re-selects the current frame", 0, 10, 6, 0, {6, 6}, 6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        hold(r.start, r.end, r.cur);
        rc.play_step(r.step);
        EXPECT_EQ(ranges(), std::vector<Range>{r.shown});
        EXPECT_EQ(rc.get_record_cur(), r.cur_after);
    }
}

TEST_F(RecordTest, FrameLimitRoundsTheLengthToThousands) {
    EXPECT_EQ(record_frame_limit(2500, 100000000, "X"), 33333u);
    EXPECT_EQ(record_frame_limit(1, 100000000, "X"), 100000u);
    EXPECT_EQ(record_frame_limit(1000, 100000000, "X"), 100000u);
    EXPECT_EQ(record_frame_limit(200000001, 100000000, "X"), 1u);
    EXPECT_EQ(record_frame_limit(0, 100000000, "X"), 0u);
    EXPECT_EQ(record_frame_limit(1000, 100000000, "KEVA-2"), 250000u);
    EXPECT_EQ(record_frame_limit(1000, 100000000, "KEV"), 100000u);
    // While the acquisition runs the stored limit follows the timebase.
    status = 1;
    model = "KEVA9";
    length = 1000;
    EXPECT_EQ(rc.get_record_max(), 250000u);
}

TEST_F(RecordTest, RecordingSynchronisationWritesParametersBetweenEnableEdges) {
    rc.set_record_target(1, false);
    rc.set_record_interval(10000000000.0, false);
    rc.set_fast_record(true, false);
    rc.set_record_state(RECORD_RECORDING, false);
    rc.record_hw();
    const std::vector<RegWrite> expected = {
        {38, 0},       {40, 0xDBA0}, {42, 0x5D21}, {182, 0}, {184, 0}, {186, 1}, {38, 1}, {294, 0},
    };
    EXPECT_EQ(writes(), expected);  // 1562500000 clocks, max_num 0
    rc.set_fast_record(false, false);
    EXPECT_EQ(record_interval_clocks(0), 0u);
    EXPECT_EQ(play_interval_clocks(1), 0u);
    EXPECT_EQ(play_interval_clocks(6400), 1000u);
}

TEST_F(RecordTest, StartWhileStoppedInSingleSwitchesToAutoWithoutPrompt) {
    sweep = 2;
    ASSERT_EQ(rc.start_stop_record(), 1);
    EXPECT_EQ(sweeps, std::vector<int>{0});
    EXPECT_EQ(guard_during_sweep, std::vector<int>{0});
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(runs, std::vector<int>{6});
    EXPECT_EQ(pushed, (std::vector<int>{26, 41}));
    EXPECT_EQ(rc.get_record_state(), RECORD_RECORDING);
    EXPECT_EQ(rc.get_record_max(), 33333u);
    // Now the guard refuses other setters, with its prompt.
    EXPECT_EQ(rc.check_record_running(), 1);
    EXPECT_EQ(prompts, std::vector<int>{65});
}

TEST_F(RecordTest, StartAndStopRefusals) {
    struct Row {
        const char* name;
        bool roll, scan, any_channel;
        int acq_mode;
        int prompt;
    };
    const Row rows[] = {
        {"scan or roll display", true, false, true, 0, 64},
        {"no analog channel on", false, false, false, 0, 53},
        {"average mode", false, false, true, 3, 62},
        {"a scan acquisition running", false, true, true, 0, 64},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        prompts.clear();
        scan_roll = r.roll;
        scanning = r.scan;
        active[0] = r.any_channel;
        mode = r.acq_mode;
        EXPECT_EQ(rc.start_stop_record(), 0);
        EXPECT_EQ(prompts, std::vector<int>{r.prompt});
        EXPECT_EQ(rc.get_record_state(), RECORD_IDLE);
    }
    // Stopping in scan or roll is refused too.
    scan_roll = false;
    scanning = false;
    active[0] = true;
    mode = 0;
    ASSERT_EQ(rc.start_stop_record(), 1);
    scan_roll = true;
    prompts.clear();
    EXPECT_EQ(rc.start_stop_record(), 0);
    EXPECT_EQ(prompts, std::vector<int>{64});
    EXPECT_EQ(rc.get_record_state(), RECORD_RECORDING);
    // With the record function off nothing happens and nothing is said.
    rc.set_record_enable(false, false);
    prompts.clear();
    EXPECT_EQ(rc.start_stop_record(), 0);
    EXPECT_TRUE(prompts.empty());
}

TEST_F(RecordTest, StopWithNoFrameWritesTheFirstFrameAloneAndClears) {
    ASSERT_EQ(rc.start_stop_record(), 1);
    pushed.clear();
    hw_rig().fpga.clear_logs();
    ASSERT_EQ(rc.start_stop_record(), 1);
    EXPECT_EQ(ranges(), (std::vector<Range>{{0, 0}}));  // never (0, 0xFFFFFFFF)
    EXPECT_EQ(pushed, (std::vector<int>{42, 39, 41}));
    EXPECT_EQ(rc.get_record_state(), RECORD_RECORDED);
    EXPECT_EQ(rc.get_record_end(), 0u);
}

TEST_F(RecordTest, StopWithFramesOffersThemAll) {
    ASSERT_EQ(rc.start_stop_record(), 1);
    hw_rig().fpga.poke(kTotalL, 7);
    hw_rig().fpga.clear_logs();
    stops = 0;
    ASSERT_EQ(rc.start_stop_record(), 1);
    EXPECT_EQ(ranges(), (std::vector<Range>{{0, 6}}));
    EXPECT_EQ(rc.get_record_rec(), 7u);
    EXPECT_EQ(rc.get_record_end(), 7u);
    EXPECT_EQ(stops, 1);
}

TEST_F(RecordTest, TheFpgaEndingTheRecordingHoldsEveryFrame) {
    // Left over from the last recording: nothing to read before the synchronisation arms.
    hw_rig().fpga.poke(kOverflow, 1);
    ASSERT_EQ(rc.start_stop_record(), 1);
    rc.poll_recording(false);
    EXPECT_EQ(rc.get_record_state(), RECORD_RECORDING);
    hw_rig().fpga.poke(kOverflow, 0);
    rc.record_hw();
    hw_rig().fpga.poke(kTotalL, 4);
    rc.poll_recording(false);
    EXPECT_EQ(rc.get_record_rec(), 4u);
    EXPECT_EQ(rc.get_record_state(), RECORD_RECORDING);
    hw_rig().fpga.poke(kTotalL, 9);  // the last frame's index
    hw_rig().fpga.poke(kOverflow, 1);
    pushed.clear();
    hw_rig().fpga.clear_logs();
    rc.after_wave_read();
    EXPECT_EQ(rc.get_record_state(), RECORD_RECORDED);
    EXPECT_EQ(rc.get_record_rec(), 10u);
    EXPECT_EQ(rc.get_record_end(), 10u);
    EXPECT_EQ(ranges(), (std::vector<Range>{{0, 0}}));
    EXPECT_EQ(pushed, std::vector<int>{39});
    // Nothing more to poll once recorded.
    hw_rig().fpga.clear_logs();
    rc.poll_recording(true);
    EXPECT_TRUE(writes().empty());
}

TEST_F(RecordTest, PlayControlStepsOnlyWhenPaused) {
    EXPECT_EQ(rc.step_frames(1), 0);
    rc.start_stop_play();  // idle: nothing
    EXPECT_EQ(rc.get_record_state(), RECORD_IDLE);
    rc.set_record_state(RECORD_RECORDED, false);
    hold(0, 10, 3);
    rc.start_stop_play();
    EXPECT_EQ(rc.get_record_state(), RECORD_PLAYING);
    rc.start_stop_play();
    EXPECT_EQ(rc.get_record_state(), RECORD_PAUSED);
    pushed.clear();
    EXPECT_EQ(rc.step_frames(-5), 1);
    EXPECT_EQ(pushed, (std::vector<int>{39, 41}));
    rc.record_hw();
    EXPECT_EQ(ranges(), (std::vector<Range>{{2, 2}}));
    EXPECT_EQ(rc.get_play_step(), 0);
    EXPECT_EQ(rc.goto_end_frame(), 1);
    rc.record_hw();
    EXPECT_EQ(ranges().back(), Range(9, 9));
    EXPECT_EQ(rc.goto_start_frame(), 1);
    rc.record_hw();
    EXPECT_EQ(ranges().back(), Range(0, 0));
}

// Three steps a client sends back to back reach the synchronisation together: each moves a
// frame, the range still bounds them, and a jump replaces the steps before it.
TEST_F(RecordTest, StepsAskedBeforeTheSynchronisationEachMoveAFrame) {
    rc.set_record_state(RECORD_PAUSED, false);
    hold(0, 6, 0);
    for (int i = 0; i < 3; ++i)
        record_playback_step(rc, RecordStep::next);
    rc.record_hw();
    EXPECT_EQ(rc.get_record_cur(), 3u);
    EXPECT_EQ(ranges().back(), Range(3, 3));
    for (int i = 0; i < 4; ++i)
        record_playback_step(rc, RecordStep::next);  // the last two would pass the range's end
    rc.record_hw();
    EXPECT_EQ(rc.get_record_cur(), 5u);
    record_playback_step(rc, RecordStep::back);
    record_playback_step(rc, RecordStep::first);
    rc.record_hw();
    EXPECT_EQ(rc.get_record_cur(), 0u);
    EXPECT_EQ(rc.get_play_step(), 0);
}

TEST_F(RecordTest, EnableResetsStateAndSameValueChangesNothing) {
    rc.set_record_state(RECORD_RECORDED, false);
    rc.set_record_rec(5, false);
    EXPECT_FALSE(rc.set_record_enable(true, true));
    EXPECT_EQ(rc.get_record_state(), RECORD_RECORDED);
    EXPECT_TRUE(rc.set_record_enable(false, true));
    EXPECT_EQ(rc.get_record_state(), RECORD_IDLE);
    EXPECT_EQ(rc.get_record_rec(), 0u);
    EXPECT_EQ(pushed, std::vector<int>{41});
    // Off: the synchronisation writes nothing.
    hw_rig().fpga.clear_logs();
    rc.record_hw();
    EXPECT_TRUE(writes().empty());
}

TEST_F(RecordTest, PlaybackPausesByDeadlineNotBySleeping) {
    rc.set_record_state(RECORD_PLAYING, false);
    // Below a microsecond there is no pause: the step is due at once.
    for (double ns : {1.0, 999.0}) {
        pushed.clear();
        rc.arm_play_deadline(ns);
        EXPECT_TRUE(pushed.empty());
        EXPECT_TRUE(rc.play_frame_due());
        rc.pace_playback();
        EXPECT_EQ(pushed, (std::vector<int>{41, 39}));
        rc.record_hw();
    }
    pushed.clear();
    rc.arm_play_deadline(1000);
    EXPECT_FALSE(rc.play_frame_due());
    now += 1;
    EXPECT_TRUE(rc.play_frame_due());
    rc.pace_playback();
    // The step is the record synchronisation (41); the loop stays due until it has run.
    EXPECT_EQ(pushed, (std::vector<int>{41, 39}));
    EXPECT_TRUE(rc.play_frame_due());
    rc.record_hw();
    EXPECT_FALSE(rc.play_frame_due());
    // A 10 s pause: due only when the 10 s have passed, then once.
    pushed.clear();
    rc.arm_play_deadline(10000000000.0);
    now += 9999999;
    rc.pace_playback();
    EXPECT_TRUE(pushed.empty());
    now += 1;
    rc.pace_playback();
    rc.pace_playback();
    EXPECT_EQ(pushed, (std::vector<int>{41, 39}));
    rc.record_hw();
    // Paused meanwhile: the due time passes without a step.
    pushed.clear();
    rc.arm_play_deadline(5000);
    rc.set_record_state(RECORD_PAUSED, false);
    now += 5;
    rc.pace_playback();
    EXPECT_TRUE(pushed.empty());
    EXPECT_FALSE(rc.play_frame_due());
}

TEST_F(RecordTest, ReadOfAReplayedFrameKeepsItCurrent) {
    // The read of a shown frame writes the play interval and leaves the range alone: the step
    // waits for the end of the pause.
    rc.set_record_state(RECORD_PLAYING, false);
    rc.set_play_interval(64000, false);
    hold(0, 10, 3);
    rc.after_wave_read();
    EXPECT_EQ(rc.get_record_cur(), 3u);
    EXPECT_TRUE(ranges().empty());
    EXPECT_EQ(values_of(306), std::vector<std::uint16_t>{10000});
    rc.record_hw();
    EXPECT_EQ(ranges(), (std::vector<Range>{{4, 4}}));
    EXPECT_EQ(rc.get_record_cur(), 4u);
}

TEST_F(RecordTest, RunRequestResetsCountersButKeepsRecording) {
    rc.set_record_state(RECORD_PAUSED, false);
    hold(0, 10, 4);
    rc.set_record_rec(10, false);
    rc.reset_on_run();
    EXPECT_EQ(rc.get_record_state(), RECORD_IDLE);
    EXPECT_EQ(rc.get_record_cur(), 0u);
    EXPECT_EQ(rc.get_record_end(), 0u);
    rc.set_record_state(RECORD_RECORDING, false);
    rc.reset_on_run();
    EXPECT_EQ(rc.get_record_state(), RECORD_RECORDING);
}

} // namespace
