// The digital record after the whole start-up on the simulated board: its layout is the one
// of the capture the memory holds, as the analog channels' records are, when a setting moves
// between the pass that armed the capture and the read that takes it.
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/horizontal/XControl.h"
#include "core/horizontal/x_scale_table.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/logic_analyzer/Logic_Analyzer_System.h"
#include "tests/core/mso/core_init_started.h"
#include "tests/plugins/decode/digital_probe.h"

#include <gtest/gtest.h>

namespace {

class DigitalRecordSim : public ::testing::Test {
protected:
    void SetUp() override {
        rig_ = &osc::test::started_core_init_sim_rig();
        // The digital channels on with a probe plugged; CH1 on or every analog channel off.
        la_ = osc::test::plug_digital_probe(*rig_);
        acq_ = get_acquire_controller();
        sys_ = get_acquire_system();
        x_ = get_x_controller();
    }
    void TearDown() override {
        la_->set_active(0, false, true);
        get_y_controller()->get_model(0)->set_active(true, true);
        acq_->run(6);
        x_->set_scale_index(0, XSCALE_500US, false, true);
        settle();
    }
    void settle() {
        ::testing::internal::CaptureStdout();
        for (int i = 0; i < 4 && !get_hw_manager()->is_idle(); ++i)
            get_hw_manager()->execute(acq_->get_acq_status() != 0);
        ::testing::internal::GetCapturedStdout();
    }
    void read() {
        ::testing::internal::CaptureStdout();
        sys_->read(false);
        ::testing::internal::GetCapturedStdout();
    }

    CoreInitSimRig* rig_ = nullptr;
    Logic_Analyzer_Control* la_ = nullptr;
    AcquireControl* acq_ = nullptr;
    AcquireSystem* sys_ = nullptr;
    XControl* x_ = nullptr;
};

// A capture at 20 us/div after one at 1 us/div, taken by the read after a stop, and one taken
// while a later time base waits for its pass: the digital record spans the capture's points at
// the capture's interval, never a layout of the settings after it.
TEST_F(DigitalRecordSim, TheDigitalRecordIsLaidOutAsItsCaptureWas) {
    struct Row {
        const char* name;
        bool ch1_on;
        bool stop;  // the stop comes after the capture; else a time base is set after it
    } rows[] = {
        {"CH1 on, a stop after the capture", true, true},
        {"digital channels alone, a stop after the capture", false, true},
        {"CH1 on, a later time base before the read", true, false},
        {"digital channels alone, a later time base before the read", false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        get_y_controller()->get_model(0)->set_active(r.ch1_on, true);
        acq_->run(6);
        x_->set_scale_index(0, XSCALE_1US, false, true);
        settle();
        ASSERT_TRUE(rig_->acq.complete_acquisition());
        read();
        x_->set_scale_index(0, XSCALE_20US, false, true);
        settle();
        ASSERT_TRUE(rig_->acq.complete_acquisition());
        if (r.stop)
            acq_->stop();
        else
            x_->set_scale_index(0, XSCALE_1US, false, true);
        read();

        const osc::sim::SimCaptureSettings captured = rig_->acq.last_capture().settings;
        const DATA_ZOOM_INFO& s = acq_->get_model(LA_RECORD_ID)->source_info;
        EXPECT_EQ(s.Right - s.Left, static_cast<std::int64_t>(captured.depth));
        EXPECT_NEAR(s.SampleTime, captured.point_ps(), 1e-6 * captured.point_ps());
    }
}

} // namespace
