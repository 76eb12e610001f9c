// The calibration command that reprograms a channel from its settings, with the controller.
#include "awg_control_rig.h"
#include "awg_start.h"
#include "ka_awg_reg.h"
#include "special_session.h"

namespace {

class AwgApplyChannel : public SpecialSession {
protected:
    void SetUp() override {
        SpecialSession::SetUp();
        awg_control_test::fresh();
        scpi_services().awg = awg_scpi_services(awg_test::rig().cfg, [](int ch) {
            awg_control_test::contr().apply_channel(static_cast<awg_ch_id_t>(ch & 1));
        });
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

} // namespace
