// Recording and replay on the simulated board: ten acquisitions become frames in the recording
// memory, and each frame replayed through the read path is the acquisition it was, while the
// acquisitions themselves differ (the noise on CH1 is a function of the board's time line).
#include "core/acquire/AcqEngineLinks.h"
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "plugins/record/RecordControl.h"
#include "plugins/record/RecordLayers.h"
#include "board/sim/fpga/SimBoardSignals.h"
#include "board/sim/fpga/SimRecordEngine.h"
#include "core/horizontal/XLinks.h"
#include "core/horizontal/XControl.h"
#include "core/acquire/acquire_enums.h"
#include "core/hardware/hw_command_table.h"
#include "tests/support/sim_core_board.h"
#include "core/horizontal/x_scale_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using Record = std::vector<std::uint16_t>;

class RecordSim : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(b.fe_on && b.set_on && b.core_on);
        osc::sim::SimBoardSignals s;
        ASSERT_TRUE(s.parse(R"({"channels":{"CH1":{"type":"sine","frequency":1000,"amplitude":2,"noise":0.05}}})"));
        b.acq.set_signals(s);
        ASSERT_TRUE(osc::test::show_ch1_alone(XSCALE_500US));
        ctl = get_acquire_controller();
        ASSERT_TRUE(ctl);
        ctl->set_acq_depth(ACQ_DEPTH_FIXED, true);
        ctl->set_memory_depth(25000, true);
        ctl->run(6);
        for (int i = 0; i < 4 && !b.manager->is_idle(); ++i)
            b.manager->execute(true);
        rc.init();
        RecordLinks& l = rc.links();
        l = RecordLinks{};
        l.hw = [this] { return b.hw; };
        l.push_command = [this](int id) { pushed.push_back(id); };
        l.prompt = [this](int id) { prompts.push_back(id); };
        l.channel_active = [](int ch) { return ch == 0; };
        l.acq_status = [this] { return running ? 1 : 0; };
        l.acq_stop = [this] { running = false; };
        rc.set_record_enable(false, false);
        rc.set_record_enable(true, false);
    }

    // One capture through the engine, re-armed for the next; the CH1 record it left.
    Record capture() {
        EXPECT_TRUE(b.acq.complete_acquisition());
        Record r = b.acq.record(0);
        b.hw->restart_acquire();
        return r;
    }
    // What the acquisition thread does with a pushed 41 or 39: the record synchronisation.
    Record show(std::uint32_t expect_cur) {
        rc.record_hw();
        EXPECT_EQ(rc.get_record_cur(), expect_cur);
        return capture();
    }

    osc::test::SimCoreBoard& b = osc::test::sim_core_board();
    osc::sim::SimRecordEngine recorder{b.fpga, b.acq};
    RecordControl& rc = RecordControl::instance();
    AcquireControl* ctl = nullptr;
    std::vector<int> pushed, prompts;
    bool running = true;
};

TEST_F(RecordSim, TenFramesRecordedReplayInOrderAndOnRequest) {
    rc.set_record_target(10, false);
    ASSERT_EQ(rc.start_stop_record(), 1);
    rc.record_hw();
    std::vector<Record> frames;
    for (int k = 0; k < 12 && rc.get_record_state() == RECORD_RECORDING; ++k) {
        frames.push_back(capture());
        rc.after_wave_read();
    }
    ASSERT_EQ(rc.get_record_state(), RECORD_RECORDED);
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_EQ(recorder.frames(), 10u);
    EXPECT_TRUE(recorder.overflow());
    EXPECT_EQ(rc.get_record_rec(), 10u);
    EXPECT_EQ(rc.get_record_end(), 10u);
    EXPECT_FALSE(running);
    ASSERT_FALSE(frames[0].empty());
    EXPECT_NE(frames[0], frames[1]);
    // A new acquisition now is none of the frames.
    const Record fresh = capture();
    EXPECT_NE(fresh, frames[9]);

    // Paused: the first, a step, the last and a step past it.
    rc.start_stop_play();
    rc.start_stop_play();
    ASSERT_EQ(rc.get_record_state(), RECORD_PAUSED);
    ASSERT_EQ(rc.goto_start_frame(), 1);
    EXPECT_EQ(show(0), frames[0]);
    ASSERT_EQ(rc.step_frames(1), 1);
    EXPECT_EQ(show(1), frames[1]);
    ASSERT_EQ(rc.goto_end_frame(), 1);
    EXPECT_EQ(show(9), frames[9]);
    ASSERT_EQ(rc.step_frames(-3), 1);
    EXPECT_EQ(show(8), frames[8]);

    // Playing: each synchronisation shows the next frame, round past the end.
    rc.start_stop_play();
    ASSERT_EQ(rc.get_record_state(), RECORD_PLAYING);
    for (std::uint32_t k : {9u, 0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u})
        EXPECT_EQ(show(k), frames[k]) << "frame " << k;

}

// Whether executing a pushed hardware command runs the record synchronisation: its slot names
// "record_hw", or it is the all-slots command and one of the slots it stands for does.
bool runs_record_hw(int id) {
    auto names = [](int slot) {
        const HwCommandSlot& s = kHwCommandTable[slot];
        for (std::size_t i = 0; i < s.count; ++i)
            if (std::strcmp(s.callbacks[i], "record_hw") == 0)
                return true;
        return false;
    };
    if (id == kHwCmdAll) {
        for (int slot = 0; slot < kHwCmdAll; ++slot)
            if (names(slot))
                return true;
        return false;
    }
    return id >= 0 && id < kHwSlotCount && names(id);
}

TEST_F(RecordSim, PlaybackShowsEveryFrameInOrderEachForThePlayInterval) {
    constexpr std::uint32_t kFrames = 6;
    rc.set_record_target(kFrames, false);
    ASSERT_EQ(rc.start_stop_record(), 1);
    rc.record_hw();
    std::vector<Record> frames;
    for (std::uint32_t k = 0; k < kFrames + 2 && rc.get_record_state() == RECORD_RECORDING; ++k) {
        frames.push_back(capture());
        rc.after_wave_read();
    }
    ASSERT_EQ(rc.get_record_state(), RECORD_RECORDED);
    ASSERT_EQ(frames.size(), kFrames);
    auto index_of = [&frames](const Record& r) {
        return static_cast<int>(std::find(frames.begin(), frames.end(), r) - frames.begin());
    };

    // The read path's pacing and the acquisition thread, as the program runs them: a replayed
    // frame is read (the record's read hook, then the display-engine read that paces), the
    // periodic look at the pause, and the pushed commands executed by their slots.
    static WithRecordEngineLinks<AcqEngineLinks> engine;
    AcqEngineLinks& before = acq_engine_links();
    set_acq_engine_links(&engine);
    AcquireSystem* sys = get_acquire_system();
    ASSERT_TRUE(sys);
    std::int64_t now = 0;
    rc.links().now_us = [&now] { return now; };
    rc.set_play_interval(1000000, false);  // 1 ms
    rc.set_play_mode(0, false);
    rc.set_play_order(0, false);

    // A replay is asked for by a write of the play range's last half (one frame each time).
    auto replay_asked = [this] {
        const std::vector<osc::sim::RegWrite> log = b.fpga.write_log();
        b.fpga.clear_logs();
        return std::any_of(log.begin(), log.end(), [](const osc::sim::RegWrite& w) {
            return w.addr == osc::sim::SimRecordEngine::kRegPlayEndH;
        });
    };
    // The end of the recording shows its first frame.
    ASSERT_TRUE(replay_asked());
    EXPECT_EQ(index_of(capture()), 0);
    EXPECT_EQ(rc.get_record_cur(), 0u);

    std::vector<int> shown;
    std::vector<std::int64_t> shown_at;
    pushed.clear();
    rc.start_stop_play();
    for (int iteration = 0; iteration < 1000 && rc.get_record_state() == RECORD_PLAYING; ++iteration) {
        std::vector<int> run;
        run.swap(pushed);
        if (std::any_of(run.begin(), run.end(), runs_record_hw))
            rc.record_hw();
        if (replay_asked()) {
            const int k = index_of(capture());
            shown.push_back(k);
            shown_at.push_back(now);
            // The frame read is the current one for as long as it is shown.
            EXPECT_EQ(static_cast<int>(rc.get_record_cur()), k) << "read of frame " << k;
            rc.after_wave_read();
            sys->read_dpx_image(0);
            EXPECT_EQ(static_cast<int>(rc.get_record_cur()), k) << "after the read of frame " << k;
        } else {
            now += 250;
        }
        rc.pace_playback();
    }
    set_acq_engine_links(&before);
    rc.links().now_us = nullptr;

    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(rc.get_record_state(), RECORD_PAUSED);
    EXPECT_EQ(rc.get_record_cur(), kFrames - 1);
    for (std::size_t i = 1; i < shown_at.size(); ++i)
        EXPECT_GE(shown_at[i] - shown_at[i - 1], 1000) << "frame " << shown[i - 1] << " shown for less than 1 ms";
}

TEST_F(RecordSim, TimebaseChangesAreRefusedWhileRecording) {
    XLinks& before = x_links();
    static WithRecordGuardLinks<XLinks> guarded;
    set_x_links(&guarded);
    XControl* x = get_x_controller();
    ASSERT_TRUE(x);
    const int scale = x->get_scale_index(0, false);
    rc.set_record_state(RECORD_RECORDING, false);
    EXPECT_FALSE(x->set_scale_index(0, scale - 1, false, true));
    EXPECT_EQ(x->get_scale_index(0, false), scale);
    EXPECT_EQ(prompts, std::vector<int>{65});
    rc.set_record_state(RECORD_IDLE, false);
    set_x_links(&before);
}

// A new recording while the engine still reports the last one's end: an acquisition read
// before the synchronisation re-arms the engine (commands pending when a capture completes are
// executed after its read) records the new target all the same.
TEST_F(RecordSim, ANewRecordingIsNotEndedByTheLastOnesEnd) {
    auto record = [this](std::uint32_t target, bool read_first) {
        running = true;
        rc.set_record_target(target, false);
        EXPECT_EQ(rc.start_stop_record(), 1);
        if (read_first) {
            capture();
            rc.after_wave_read();
            rc.poll_recording(true);
            EXPECT_EQ(rc.get_record_state(), RECORD_RECORDING) << "ended by the last recording's end";
        }
        rc.record_hw();
        for (std::uint32_t k = 0; k < target + 2 && rc.get_record_state() == RECORD_RECORDING; ++k) {
            capture();
            rc.after_wave_read();
        }
        EXPECT_EQ(rc.get_record_state(), RECORD_RECORDED);
        return rc.get_record_end();
    };
    ASSERT_EQ(record(2, false), 2u);
    ASSERT_TRUE(recorder.overflow());
    EXPECT_EQ(record(4, true), 4u);
}

} // namespace
