// Recording and replay on the simulated board: ten acquisitions become frames in the recording
// memory, and each frame replayed through the read path is the acquisition it was, while the
// acquisitions themselves differ (the noise on CH1 is a function of the board's time line).
#include "AcquireControl.h"
#include "RecordControl.h"
#include "RecordLayers.h"
#include "SimBoardSignals.h"
#include "SimRecordEngine.h"
#include "XLinks.h"
#include "XControl.h"
#include "acquire_enums.h"
#include "sim_core_board.h"
#include "x_scale_table.h"

#include <gtest/gtest.h>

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

} // namespace
