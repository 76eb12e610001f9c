// Centring a decoded frame after the whole start-up on the simulated board: a bus that decodes
// a digital line maps the frame through the digital record, as a bus on an analog channel
// does through the channel's record, and the view moves to the frame.
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "plugins/decode/DecodeControl.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/logic_analyzer/Logic_Analyzer_System.h"
#include "tests/core/mso/core_init_started.h"
#include "tests/plugins/decode/digital_probe.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr std::uint8_t kD0 = DECODE_SRC_LAST_ANALOG + 1;

class DecodeFrameCenterSim : public ::testing::Test {
protected:
    void SetUp() override {
        rig_ = &osc::test::started_core_init_sim_rig();
        // The digital channels on with a probe plugged, every analog channel off; bus 0
        // decodes D0 and is the bus the frame is centred for.
        for (int ch = 0; ch < 4; ++ch)
            get_y_controller()->get_model(ch)->set_active(false, true);
        la_ = osc::test::plug_digital_probe(*rig_);
        decode_ = DecodeControl::instance();
        ASSERT_NE(decode_, nullptr);
        decode_->set_active_bus_id(0, true);
        decode_->set_decode_bus_switch(0, true, true);
        decode_->set_decode_src(0, 0, kD0, true);
        ASSERT_EQ(decode_->get_active_source(0), kD0);
        x_ = get_x_controller();
        ch_ = ChannelOrder::instance().get_current_channel();
        x_->set_zoom_enable(false, true);
        x_->set_depth(ch_, 0, false, true);
    }
    void TearDown() override {
        x_->set_zoom_enable(false, true);
        la_->set_active(0, false, true);
    }

    // The time the view's centre lies from the trigger, in ps.
    double view_delay_ps() { return x_->point_to_time(static_cast<int>(x_->get_depth(ch_, false)), x_->get_scale_time(ch_, false)); }

    CoreInitSimRig* rig_ = nullptr;
    Logic_Analyzer_Control* la_ = nullptr;
    DecodeControl* decode_ = nullptr;
    XControl* x_ = nullptr;
    int ch_ = 0;
};

// A frame before and one after the trigger, running and stopped: the view moves so that the
// frame's middle is at its centre, and zooms in on it.
TEST_F(DecodeFrameCenterSim, ADigitalBusFrameComesToTheMiddleOfTheView) {
    struct Case {
        int acq_status;
        long points_from_trigger;  // where the frame's middle lies in the digital record
    };
    AcquireControl* acq = get_acquire_controller();
    for (const Case c : {Case{ACQ_STATUS_ARMED, 3000}, Case{ACQ_STATUS_ARMED, -800}, Case{ACQ_STATUS_STOP, 1500}}) {
        SCOPED_TRACE(c.points_from_trigger);
        SetUp();
        acq->set_acq_status(c.acq_status, true);
        if (c.acq_status == ACQ_STATUS_STOP)
            get_acquire_system()->calculate_ddr_data_info(LA_RECORD_ID, &acq->get_model(LA_RECORD_ID)->source_info, 1, false);
        DATA_ZOOM_INFO record, screen;
        ASSERT_TRUE(la_zoom_info(c.acq_status == ACQ_STATUS_STOP, &record, &screen));
        const long mid = static_cast<long>(screen.FromTrigger) + c.points_from_trigger;
        ASSERT_NE(view_delay_ps(), c.points_from_trigger * record.SampleTime);

        ::testing::internal::CaptureStdout();
        decode_->set_frame_center(mid - 40, mid + 40);
        ::testing::internal::GetCapturedStdout();

        const double point_ps = x_->get_scale_time(ch_, false) / AcquireSystem::get_points_per_div();
        EXPECT_NEAR(view_delay_ps(), c.points_from_trigger * record.SampleTime, point_ps);
        EXPECT_TRUE(x_->is_zoom_enabled());
        TearDown();
    }
    acq->set_acq_status(ACQ_STATUS_ARMED, true);
}

} // namespace
