// The current channel after a restart whose stored settings have CH1 closed and CH3 open:
// a first start-up (in a child process, as an earlier run of the instrument) closes CH1 and
// opens CH3 through the channel models, which store them; the second start-up in this
// process loads them and makes CH3 current. The FFT settings, the over-temperature mark and
// the self-calibration image the earlier run left are loaded too.
#include "core/calibrate/Calibration.h"
#include "core/channel_order/ChannelOrder.h"
#include "plugins/math/FFTControl.h"
#include "plugins/math/MathControl.h"
#include "core/mso/ModeDispatcher.h"
#include "core/calibrate/PhyParamCal.h"
#include "core/calibrate/cChannelCaliData.h"
#include "board/sim/fpga/SimAcquisition.h"
#include "board/sim/adc/SimAdcBridge.h"
#include "board/sim/adc/SimAdcCodeModel.h"
#include "board/sim/fpga/SimBusSignals.h"
#include "board/sim/fpga/SimFpga.h"
#include "board/sim/frontend/SimFrontEnd.h"
#include "board/sim/fpga/SimReadPath.h"
#include "board/channel/BRISKA_FPGA.h"
#include "board/sim/eeprom/SimI2cTransport.h"
#include "core/vertical/YControl.h"
#include "data/sys_param/dev_eeprom.h"
#include "plugins/fan/kel_temp_control.h"
#include "core/utils/kel_status_bar_control.h"
#include "platform/local_time.h"
#include "app/core_init.h"
#include "core/hardware/hw_interface.h"
#include "platform/mono_clock.h"
#include "tests/support/stand_ins.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// One run of the instrument on the board under `root`, which outlives it.
struct Board {
    explicit Board(osc::test::TempRoot& r) : root(r) {}
    osc::test::TempRoot& root;
    osc::sim::SimFpga fpga;
    bool stand_ins = osc::test::install_stand_ins(root);
    bool attached = fpga.attach();
    osc::sim::SimFrontEnd front_end;
    bool front_end_attached = front_end.attach();
    osc::sim::SimReadPath reads{fpga};
    osc::sim::SimAdcBridge adc{fpga};
    osc::sim::SimAdcCodeModel codes{front_end};
    osc::sim::SimAcquisition acq{fpga, reads, adc, codes};
    BRISKA_FPGA link;
    hw_interface* hw = create_hw_interface();
    // The settings EEPROM, which the start-up before the core initialisation opens.
    bool eeprom = [this] {
        root.write(SimI2cTransport::DEVICE_NODE, "");
        sim_install_i2c();
        return create_dev_eeprom();
    }();
};

// Sleeping moves the fake time on and lets an armed engine capture.
class BoardClock : public osc::FakeClock {
public:
    explicit BoardClock(Board& b) : board_(b) {}
    void sleep_ns(std::int64_t ns) override {
        osc::FakeClock::sleep_ns(ns);
        board_.acq.complete_acquisition();
    }

private:
    Board& board_;
};

// A self-calibration requested as its dialog requests it and run by the acquisition thread's
// dispatcher; true when it finished and saved the image.
bool self_calibrate(Board& board) {
    Calibration* cal = get_calibration();
    ModeDispatcher* d = get_mode_dispatcher();
    static int finish_prompts = 0;
    calibration_links().prompt = [](int id) { finish_prompts += id == kPromptAutoCalFinish; };
    if (!cal || !d || cal->request_auto_cali() != 1)
        return false;
    osc::sim::SimBoardSignals rest = board.acq.signals();
    for (int ch = 0; ch < 4; ++ch)
        rest.set_channel(ch, osc::sim::SignalSpec{});
    board.acq.set_signals(rest);
    BoardClock clock(board);
    osc::set_clock(&clock);
    ::testing::internal::CaptureStdout();
    d->run(nullptr);
    ::testing::internal::GetCapturedStdout();
    osc::set_clock(nullptr);
    return !cal->is_calibrating() && finish_prompts == 1 &&
           std::filesystem::file_size(board.root.host(cChannelCaliData::kFile)) == sizeof(AutoCaliImage);
}

void start_up() {
    osc::ScopedFakeClock clock;
    ::testing::internal::CaptureStdout();
    core_init();
    ::testing::internal::GetCapturedStdout();
}

TEST(CoreInitRestart, StoredCh1ClosedAndCh3OpenMakeCh3Current) {
    osc::test::TempRoot root;
    // The application partition, where the per-cell files live.
    std::filesystem::create_directories(root.host("/run/media/mmcblk0p7"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The earlier run: nothing of it may outlive it but what it stored under the root.
        Board* earlier = new Board(root);
        start_up();
        YControl* y = get_y_controller();
        bool ok = earlier->attached && y;
        for (int ch = 0; ok && ch < 4; ++ch)
            y->get_model(ch)->set_active(ch == 2, true);
        ok = ok && !y->get_model(0)->get_active() && y->get_model(2)->get_active();
        // The mark alone, without the countdown that setting it through the control starts.
        ok = ok && kel_temp_control::instance().cell()->set(true, true);
        // FFT1 on at 65536 points.
        FFTControl* fft = fft_controller_exists() ? get_fft_controller() : nullptr;
        ok = ok && fft;
        if (ok) {
            y->get_model(12)->set_active(true, true);
            fft->set_fft_onoff(12, 1);
            fft->set_fft_points(12, 3, true);
        }
        // MATH2 = CH3 * CH4 with an expression kept in its file.
        MathControl* mc = math_controller_exists() ? get_math_controller() : nullptr;
        ok = ok && mc;
        if (ok) {
            mc->set_src1(5, 2, true);
            mc->set_src2(5, 3, true);
            mc->set_base_opt(5, 2, true);
            mc->set_expression(5, "CH1+CH2", 7, true);
        }
        // Five hours west, stored as the calendar stores it (without relinking).
        ok = ok && kel_status_bar_control::instance().set_time_zone(-5, true);
        ChannelOrder::instance().select_channel(0);
        // Last, on the board's fake clock, after the settings above reached the store.
        ok = ok && self_calibrate(*earlier);
        ::_exit(ok ? 0 : 3);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    static Board* board = new Board(root);  // the core objects it joins live for the process
    ASSERT_TRUE(board->attached);
    start_up();
    YControl* y = get_y_controller();
    ASSERT_NE(y, nullptr);
    EXPECT_FALSE(y->get_model(0)->get_active());
    EXPECT_TRUE(y->get_model(2)->get_active());
    EXPECT_EQ(ChannelOrder::instance().get_current_channel(), 2);
    EXPECT_TRUE(kel_temp_control::instance().get_over_temp()) << "\"is_over_temp\" survives the restart";
    EXPECT_EQ(kel_status_bar_control::instance().get_time_zone(), -5);
    EXPECT_EQ(osc::linked_zone(), "/usr/share/zoneinfo/Etc/GMT+5") << "the stored zone is linked after the load";
    // The FFT settings came back and the start-up pushed them into the engine.
    ASSERT_TRUE(fft_controller_exists());
    FFTControl* fft = get_fft_controller();
    EXPECT_EQ(fft->get_fft_onoff(12), 1);
    EXPECT_EQ(fft->get_fft_points(12), 3);
    EXPECT_EQ(fft->engine(12)->get_n(), 65536);
    EXPECT_EQ(fft->engine(12)->get_onoff(), 1);
    ASSERT_TRUE(math_controller_exists());
    MathControl* mc = get_math_controller();
    EXPECT_EQ(mc->get_src1(5), 2);
    EXPECT_EQ(mc->get_src2(5), 3);
    EXPECT_EQ(mc->get_base_opt(5), 2);
    char text[100] = {};
    mc->get_expression(5, text, sizeof text);
    EXPECT_STREQ(text, "CH1+CH2");
    // The self-calibration image in use is the one the earlier run saved, not the defaults.
    ASSERT_NE(get_calibration(), nullptr);
    const AutoCaliImage& in_use = get_calibration()->param_cal()->channel_data()->data();
    std::ifstream f(root.host(cChannelCaliData::kFile), std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_EQ(saved.size(), sizeof in_use);
    EXPECT_EQ(std::memcmp(saved.data(), &in_use, sizeof in_use), 0);
    cChannelCaliData defaults;
    defaults.set_auto_calibration_defaults();
    EXPECT_NE(std::memcmp(&defaults.data(), &in_use, sizeof in_use), 0);
}

} // namespace
