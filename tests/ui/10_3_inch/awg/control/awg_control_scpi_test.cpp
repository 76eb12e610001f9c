// The calibration command that reprograms a channel from its settings, with the controller.
#include "tests/ui/10_3_inch/awg/control/awg_control_rig.h"
#include "plugins/awg/awg_start.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "plugins/awg/ka_awg_reg.h"
#include "tests/plugins/scpi/scpi_cmd/special_session.h"

namespace {

class AwgApplyChannel : public SpecialSession {
protected:
    void SetUp() override {
        SpecialSession::SetUp();
        awg_control_test::fresh();
        // The program's operations, through the process's configuration and controller.
        get_scpi_awg_services() = awg_scpi_services();
        get_scpi_awg_channel_services() = awg_channel_scpi_services();
    }
};

TEST_F(AwgApplyChannel, SyncCommandOneProgramsTheChannelFromItsCells) {
    kel_awg_set_contr& c = awg_control_test::contr();
    c.set_frequency(AWG_CH_2, false, 2500);
    // A calibration step leaves other values in the registers.
    send(":WP2:ADDR2 1000\n");
    awg_test::drain();
    ASSERT_EQ(awg_test::rig().awg.wide(1, ka_awg_reg::kFrequency, 3), ka_awg_reg::frequency_word(1000));
    send(":SYNC2:CMD1\n");
    EXPECT_TRUE(errors().empty());
    awg_test::drain();
    EXPECT_EQ(awg_test::rig().awg.wide(1, ka_awg_reg::kFrequency, 3), ka_awg_reg::frequency_word(2500));
}

// What the calibration steps leave in the registers is undone for every base wave: the channel
// ends as its own settings program it (noise at its table rate, a DC level without amplitude).
TEST_F(AwgApplyChannel, SyncCommandOneRestoresWhatTheWaveItselfPrograms) {
    struct Row {
        const char* name;
        awg_base_wave_t wave;
    } rows[] = {{"sine", AWG_WAVE_SINE}, {"square", AWG_WAVE_SQUARE}, {"ramp", AWG_WAVE_RAMP},
                {"pulse", AWG_WAVE_PULSE}, {"noise", AWG_WAVE_NOISE}, {"dc", AWG_WAVE_DC}};
    osc::sim::SimAwg& awg = awg_test::rig().awg;
    struct Snapshot {
        std::uint64_t frequency;
        std::uint16_t amp_scale;
        int coarse, fine;
        bool operator==(const Snapshot& o) const {
            return frequency == o.frequency && amp_scale == o.amp_scale && coarse == o.coarse && fine == o.fine;
        }
    };
    auto snapshot = [&] {
        awg_test::drain();
        return Snapshot{awg.wide(1, ka_awg_reg::kFrequency, 3), awg.reg(1, ka_awg_reg::kAmpScale),
                        awg.offset_coarse(1), awg.offset_fine(1)};
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        awg_control_test::fresh();
        kel_awg_set_contr& c = awg_control_test::contr();
        c.set_base_wave(AWG_CH_2, r.wave, false);
        c.set_frequency(AWG_CH_2, false, 2500);
        c.set_amplitude(AWG_CH_2, false, 2.0);
        c.set_offset(AWG_CH_2, false, 0.5);
        const Snapshot programmed = snapshot();
        send(":WP2:ADDR2 1000\n");
        send(":WP2:ADDR51 0.3\n");
        send(":WP2:ADDR99 1.5\n");
        ASSERT_FALSE(snapshot() == programmed);
        send(":SYNC2:CMD1\n");
        EXPECT_TRUE(errors().empty());
        const Snapshot after = snapshot();
        EXPECT_EQ(after.frequency, programmed.frequency);
        EXPECT_EQ(after.amp_scale, programmed.amp_scale);
        EXPECT_EQ(after.coarse, programmed.coarse);
        EXPECT_EQ(after.fine, programmed.fine);
    }
}

} // namespace
