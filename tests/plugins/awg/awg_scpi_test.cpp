// The generator calibration commands on the generator itself: register writes by address,
// calibration modes, the calibration text and its file.
#include "tests/support/awg_rig.h"
#include "plugins/awg/awg_start.h"
#include "tests/plugins/scpi/scpi_cmd/special_session.h"
#include "tests/support/temp_root.h"

#include <cstring>

using awg_test::fresh;
using awg_test::rig;

namespace {

class AwgCalibrationCommands : public SpecialSession {
protected:
    void SetUp() override {
        SpecialSession::SetUp();
        fresh();
        rig().cfg->ClearCal();
        get_scpi_awg_services() = awg_scpi_services();
    }

    // The transport's side of :WFILE: the command marks the session, the next message is
    // collected as the block, then the saved command runs again.
    void send_file(const std::string& text) {
        send(":WFILE\n");
        ctx()->block_buf = static_cast<char*>(malloc(text.size()));
        memcpy(ctx()->block_buf, text.data(), text.size());
        ctx()->block_len = ctx()->block_cap = static_cast<uint32_t>(text.size());
        ctx()->saved_cmd = strdup(":WFILE\n");
        ctx()->saved_len = 7;
        ctx()->saved_cap = 8;
        ctx()->block_state = SCPI_BLOCK_COMPLETE;
        send("");
    }
};

TEST_F(AwgCalibrationCommands, RegisterWritesReachTheGenerator) {
    send(":WP1:ADDR37 0\n");
    send(":WP1:ADDR2 1000\n");
    send(":WP1:ADDR51 0.5\n");  // amplitude 1.0 Vpp in range 0, flat
    send(":WP1:ADDR99 0.25\n");  // offset 0.5 V, raw
    send(":WP1:ADDR50 1\n");
    EXPECT_TRUE(errors().empty());
    awg_test::drain();
    EXPECT_EQ(rig().awg.wide(0, 898, 3), ka_awg_reg::frequency_word(1000));
    EXPECT_EQ(rig().awg.reg(0, 930), 0);
    EXPECT_EQ(rig().awg.base_table(0)[1024], 32767);
    EXPECT_EQ(rig().awg.reg(0, 936), 10922);
    EXPECT_EQ(rig().awg.offset_coarse(0), 2298);
    EXPECT_EQ(rig().awg.reg(0, 934), 1);
    EXPECT_EQ(rig().awg.protocol_errors(), 0);
}

TEST_F(AwgCalibrationCommands, CalibrationTextFileAndDelete) {
    osc::test::TempRoot root;
    send_file("[T:DC]\r\n[CH:1]\r\n[R:2][A:1.200000][B:0.010000]\r\n[CH:END]\r\n[T:END]");
    EXPECT_TRUE(errors().empty());
    EXPECT_FLOAT_EQ(rig().cfg->calibration().range[1][awg_range_index(2)].dc_a, 1.2f);
    send(":SYNC1:CMD3\n");
    EXPECT_TRUE(errors().empty());
    EXPECT_NE(root.read(kel_awg_config::kCalPath).find("[R:2][A:1.200000][B:0.010000]"), std::string::npos);
    send(":SYNC2:CMD6\n");
    EXPECT_TRUE(errors().empty());
    EXPECT_FALSE(root.exists(kel_awg_config::kCalPath));
    send(":SYNC1:CMD2\n");
    EXPECT_EQ(errors(), std::vector<int>{-200}) << "no file to load";
    send_file("[T:DC][CH:2]\n");
    EXPECT_EQ(errors(), std::vector<int>{-200});
}

TEST_F(AwgCalibrationCommands, ApplyingAChannelNeedsTheGeneratorController) {
    send(":SYNC1:CMD1\n");
    EXPECT_EQ(errors(), std::vector<int>{-200});
}

} // namespace
