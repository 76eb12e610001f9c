// The mask test end to end on the simulated board: the acquisition iteration reads CH1's sine,
// the mask is built from its display buffer and uploaded, and the simulated comparator judges
// every later capture as the display engine places it on the screen. The controller and its
// layers are joined to the core as the start-up joins them.
#include "core/acquire/AcqEngineLinks.h"
#include "core/acquire/AcqLinks.h"
#include "core/acquire/AcquireControl.h"
#include "plugins/pass_fail/PassFailControl.h"
#include "board/sim/fpga/SimBoardSignals.h"
#include "core/trigger/TriggerControl.h"
#include "core/wave_display/wave_window/WaveUiQueue.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "core/acquire/acquire_enums.h"
#include "platform/mono_clock.h"
#include "core/mso/mso_thread.h"
#include "plugins/pass_fail/pass_fail_links.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_pf.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_port.h"
#include "tests/support/sim_frame_board.h"
#include "core/horizontal/x_scale_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace osc::sim;

constexpr std::uint32_t kMaskColour = 0x9ECCE1;

osc::test::SimFrameBoard& board() {
    static osc::test::SimFrameBoard& b = []() -> osc::test::SimFrameBoard& {
        osc::test::SimFrameBoard& fb = osc::test::sim_frame_board();
        set_acq_links(new WithPassFailAcqLinks<AcqLinks>());
        set_acq_engine_links(new WithPassFailEngineLinks<AcqEngineLinks>());
        PassFailControl::create_instance();
        pass_fail_links::connect_core();
        return fb;
    }();
    return b;
}

// The signals of the root's board file, as a user edits it.
void load_board_file(osc::test::SimFrameBoard& b, double ch1_vpp) {
    b.core.adc.link.root.write(SimBoardSignals::kPath,
                               R"({"channels":{"CH1":{"type":"sine","frequency":1000,"amplitude":)" +
                                   std::to_string(ch1_vpp) +
                                   R"(},"CH2":{"type":"dc"},"CH3":{"type":"dc"},"CH4":{"type":"dc"}}})");
    SimBoardSignals s;
    ASSERT_TRUE(s.load());
    b.core.acq.set_signals(s);
}

class PassFailSim : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(b.core.fe_on && b.core.set_on && b.core.core_on);
        ctl = get_acquire_controller();
        ASSERT_TRUE(ctl && pf);
        load_board_file(b, 2.0);
        ASSERT_TRUE(osc::test::show_ch1_alone(XSCALE_500US));
        // A short record keeps each simulated capture cheap; at this depth the display gain
        // is 1, so the mask spans the 1000 columns.
        ctl->set_acq_depth(ACQ_DEPTH_FIXED, true);
        ctl->set_memory_depth(25000, true);
        reset_main_iteration_state();
        while (b.ring->filled_count() > 0)
            b.ring->consume();
        static int n = 0;
        clock->advance_ms(600000 * ++n);
        ctl->run(6);
    }

    // One main iteration after a capture; the composed frame when one was handed over. The
    // UI thread's share (the status refresh) runs after it, as the timer loop would.
    const std::uint32_t* iterate() {
        clock->advance_ms(30);
        b.core.fpga.step();
        if (b.core.acq.can_capture())
            b.core.acq.complete_acquisition();
        main_function();
        run_wave_ui_actions();
        const std::uint32_t* frame = nullptr;
        while (b.ring->filled_count() > 0) {
            b.ring->consume();
            frame = b.ring->read_buffer();
        }
        return frame;
    }
    const std::uint32_t* frames(int n) {
        const std::uint32_t* last = nullptr;
        for (int i = 0; i < n; ++i)
            if (const std::uint32_t* f = iterate())
                last = f;
        return last;
    }

    osc::test::SimFrameBoard& b = board();
    PassFailControl* pf = PassFailControl::instance();
    osc::ScopedFakeClock clock;
    AcquireControl* ctl = nullptr;
};

TEST_F(PassFailSim, MaskFromTheSineCountsPassesThenFailsStopTheTestAndTheAcquisition) {
    ASSERT_NE(frames(20), nullptr) << "no frame before the test";
    ASSERT_TRUE(ctl->is_data_valid(0));

    pf->restore_defaults();  // v_dot 5, h_dot 5
    pf->set_src(0);
    pf->set_template_src(0);
    pf->set_threshold(10);  // stop at 10 fails
    pf->set_operation(1, true);
    ASSERT_TRUE(pf->is_template_ready());
    ASSERT_EQ(b.pass_fail.mask_upper().size(), 1000u);
    pf->set_run_stop(1, true);
    ASSERT_TRUE(b.pass_fail.comparing());

    // The same sine stays inside its mask; the bands show in the composed frame.
    const std::uint32_t* frame = frames(15);
    ASSERT_NE(frame, nullptr);
    PassFailResult r;
    pf->get_results(&r);
    EXPECT_GE(r.pass, 5);
    EXPECT_EQ(r.fail, 0);
    EXPECT_EQ(r.total, r.pass);
    EXPECT_EQ(std::uint32_t(r.pass), b.pass_fail.pass_count());
    int mask_pixels = 0;
    for (int i = 0; i < 1000 * 424; ++i)
        mask_pixels += (frame[i] & 0xFFFFFF) == kMaskColour;
    EXPECT_GT(mask_pixels, 1000);

    // 20 % more amplitude leaves the mask: fails are counted until the tenth stops the
    // comparator, and the status refresh stops the run and the acquisition.
    load_board_file(b, 2.4);
    for (int i = 0; i < 40 && pf->is_running(); ++i)
        iterate();
    EXPECT_FALSE(pf->is_running());
    EXPECT_EQ(ctl->get_acq_status(), 0);
    EXPECT_TRUE(b.pass_fail.stopped());
    EXPECT_EQ(b.pass_fail.fail_count(), 10u);
    pf->get_results(&r);
    EXPECT_EQ(r.stopped, 1);
    EXPECT_EQ(r.fail, 10);
    EXPECT_EQ(pf->get_onoff(), 1);

    // The next run request clears the comparator's stop.
    ctl->run(6);
    EXPECT_FALSE(b.pass_fail.stopped());
    EXPECT_EQ(b.pass_fail.fail_count(), 0u);
    pf->set_operation(0, true);
    EXPECT_FALSE(b.pass_fail.enabled());
}

// A capture the comparator judged just before the stop, whose interrupt the acquisition loop
// has not served yet: the counts the stop leaves are final, whatever the loop reads after it.
TEST_F(PassFailSim, CountsAtTheStopIncludeTheCaptureInFlightAndStayThere) {
    ASSERT_NE(frames(20), nullptr) << "no frame before the test";
    pf->restore_defaults();
    pf->set_src(0);
    pf->set_template_src(0);
    pf->set_operation(1, true);
    ASSERT_TRUE(pf->is_template_ready());
    pf->set_run_stop(1, true);
    frames(6);

    PassFailResult before;
    pf->get_results(&before);
    ASSERT_GE(before.pass, 1);
    clock->advance_ms(30);
    b.core.fpga.step();
    ASSERT_TRUE(b.core.acq.can_capture());
    ASSERT_TRUE(b.core.acq.complete_acquisition());
    ASSERT_EQ(b.pass_fail.pass_count(), std::uint32_t(before.pass) + 1) << "the comparator judged the capture";

    ctl->stop();
    PassFailResult at_stop;
    pf->get_results(&at_stop);
    EXPECT_EQ(at_stop.pass, before.pass + 1);
    EXPECT_EQ(at_stop.total, at_stop.pass);
    frames(5);  // the loop serves the interrupt and reads the held record
    PassFailResult later;
    pf->get_results(&later);
    EXPECT_EQ(later.pass, at_stop.pass);
    EXPECT_EQ(later.fail, at_stop.fail);
    EXPECT_EQ(later.total, at_stop.total);
}

// Remote commands change the test only through the controller, so the core's questions follow.
TEST_F(PassFailSim, RemoteEnableAndRunAnswerTheCoreQuestions) {
    frames(10);
    pf->restore_defaults();
    scpi_cmd_pf_register();
    SCPI_Port port;
    ASSERT_EQ(port.init_context(SCPI_PORT_LAN), 0);
    auto send = [&](const std::string& m) {
        scpi_port_input(port.context(), 0, m.data(), static_cast<int>(m.size()));
    };
    send(":PF:ENAB ON\n");
    EXPECT_EQ(scpi_error_count(port.context()), 0);
    int ch = -1;
    const std::uint8_t* columns = nullptr;
    EXPECT_TRUE(acq_engine_links().pass_fail_mask(&ch, &columns));
    EXPECT_EQ(ch, 0);
    send(":PF:OPER RUN\n");
    EXPECT_TRUE(pass_fail_links::running());
    send(":PF:ENAB OFF\n");
    EXPECT_FALSE(pass_fail_links::running());
    EXPECT_FALSE(acq_engine_links().pass_fail_mask(&ch, &columns));
    port.release();
}

} // namespace
