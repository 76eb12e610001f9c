// FPGA register access, the register-write recorder and the generator calibration commands.
#include <cmath>
#include <map>

#include "core/utils/DeviceIdentity.h"
#include "board/api/FpgaWriteRecord.h"
#include "tests/board/channel/link_rig.h"
#include "tests/plugins/scpi/scpi_cmd/special_session.h"
#include "core/utils/system_info_control.h"

namespace {

// A generator that records what the calibration commands ask of it, and its controller's
// channel operations.
struct FakeGenerator {
    std::vector<std::string> calls;
    std::vector<std::int16_t> last_wave;
    std::string parsed;

    scpi_awg_services services() {
        scpi_awg_services s;
        auto note = [this](std::string c) { calls.push_back(std::move(c)); };
        s.set_reg_896 = [note](int ch, int v) { note("896:" + std::to_string(ch) + "=" + std::to_string(v)); };
        s.set_freq = [note](int ch, double f) { note("freq:" + std::to_string(ch) + "=" + std::to_string(f)); };
        s.send_base_wave = [this, note](int ch, const std::int16_t* w, int n) {
            last_wave.assign(w, w + n);
            note("wave:" + std::to_string(ch));
        };
        s.set_reg_930 = [note](int ch, int v) { note("930:" + std::to_string(ch) + "=" + std::to_string(v)); };
        s.set_output_relay = [note](int ch, bool on) { note("relay:" + std::to_string(ch) + "=" + std::to_string(on)); };
        s.set_amp = [note](int ch, int att, bool mode, double a) {
            note("amp:" + std::to_string(ch) + "," + std::to_string(att) + "," + std::to_string(mode) + "," +
                 std::to_string(a));
        };
        s.set_offset_dac = [note](int ch, int att, bool raw, double o) {
            note("offset:" + std::to_string(ch) + "," + std::to_string(att) + "," + std::to_string(raw) + "," +
                 std::to_string(o));
        };
        s.cal_load = [note] { return note("load"), true; };
        s.cal_save = [note] { return note("save"), true; };
        s.cal_delete = [note] { return note("delete"), true; };
        s.cal_parse = [this](const char* t, size_t n) {
            parsed.assign(t, n);
            return true;
        };
        return s;
    }
    scpi_awg_channel_services channel_services() {
        auto note = [this](std::string c) { calls.push_back(std::move(c)); };
        return {
            .apply_channel = [note](int ch) { note("apply:" + std::to_string(ch)); },
            .set_output_switch = [note](int ch, bool on) { note("out:" + std::to_string(ch) + "=" + std::to_string(on)); },
        };
    }
    void install(osc::test::TestHooks& fakes) {
        fakes.install(get_scpi_awg_services(), services());
        fakes.install(get_scpi_awg_channel_services(), channel_services());
    }
};

} // namespace

using SpecialFpga = SpecialSession;

TEST_F(SpecialFpga, RegisterWriteLandsInTheFpga) {
    auto& rig = osc::test::link_rig();
    ASSERT_TRUE(rig.attached);
    rig.fpga.clear_logs();
    EXPECT_EQ(send(":WFPGa 148,4660\n"), "");
    EXPECT_TRUE(errors().empty());
    const auto log = rig.fpga.write_log();
    EXPECT_NE(std::find(log.begin(), log.end(), osc::sim::RegWrite{148, 4660}), log.end());
    send(":WFPGa 148\n");
    EXPECT_EQ(errors(), std::vector<int>{-226});
}

TEST_F(SpecialFpga, WriteRecorderSwitchesAndClear) {
    osc::test::TempRoot root;
    root.write("/run/media/mmcblk0p8/storage/.keep", "");
    EXPECT_EQ(send(":FPGa:DEBUg ON\n"), "");
    EXPECT_EQ(send(":FPGa:DEBUg?\n"), "1\r\n");
    EXPECT_EQ(send(":FPGa:OUTPut:DIFF 1\n"), "");
    EXPECT_EQ(send(":FPGa:OUTPut:DIFF?\n"), "1\r\n");
    // A register write through the FPGA link is recorded, with its CSV line.
    const std::size_t before = fpga_write_record().size();
    EXPECT_EQ(send(":WFPGa 300,4661\n"), "");
    EXPECT_GE(fpga_write_record().size(), before + 1);
    EXPECT_NE(root.read(kFpgaDebugNewCsv).find(":0x1235]"), std::string::npos) << root.read(kFpgaDebugNewCsv);
    root.write("/run/media/mmcblk0p8/fpga_debug_all.csv", "x");
    root.write("/run/media/mmcblk0p8/fpga_debug_new.csv", "x");
    send(":FPGa:CLEar\n");
    EXPECT_EQ(fpga_write_record().size(), 0u);
    EXPECT_FALSE(root.exists("/run/media/mmcblk0p8/fpga_debug_all.csv"));
    EXPECT_FALSE(root.exists("/run/media/mmcblk0p8/fpga_debug_new.csv"));
    send(":FPGa:DEBUg OFF;:FPGa:OUTPut:DIFF 0\n");
    EXPECT_EQ(send(":FPGa:DEBUg?\n"), "0\r\n");
    EXPECT_TRUE(errors().empty());
}

TEST_F(SpecialFpga, GeneratorChannelOutsideOneOrTwoIsNotAllowed) {
    FakeGenerator gen;
    gen.install(fakes);
    send(":WP3:ADDR51 1\n");
    EXPECT_EQ(errors(), std::vector<int>{-108}) << "and nothing more";
    send(":SYNC3:CMD0\n");
    EXPECT_EQ(errors(), std::vector<int>{-108});
    EXPECT_TRUE(gen.calls.empty());
    send(":SYNC9:CMD6\n");
    EXPECT_EQ(gen.calls, (std::vector<std::string>{"896:9=0", "delete"})) << "command 6 takes any channel";
    EXPECT_TRUE(errors().empty());
}

TEST_F(SpecialFpga, CalibrationWritesByAddress) {
    FakeGenerator gen;
    gen.install(fakes);
    send(":SYNC1:CMD1\n"); // calibration mode 1: amplitude through the calibration
    send(":WP1:ADDR51 0.25\n");
    send(":WP1:ADDR47 2\n");
    EXPECT_EQ(gen.calls, (std::vector<std::string>{"896:0=0", "apply:0", "amp:0,0,1,0.500000", "amp:0,2,1,0.500000"}));
    gen.calls.clear();

    send(":WP2:ADDR37 0\n");
    ASSERT_EQ(gen.last_wave.size(), 4096u);
    EXPECT_EQ(gen.last_wave[0], 0);
    EXPECT_EQ(gen.last_wave[1024], 32767) << "a full-scale sine";
    EXPECT_EQ(gen.last_wave[3072], -32767);
    send(":WP2:ADDR37 1\n");
    EXPECT_TRUE(std::all_of(gen.last_wave.begin(), gen.last_wave.end(), [](std::int16_t s) { return s == 0; }));
    EXPECT_EQ(gen.calls, (std::vector<std::string>{"930:1=0", "wave:1", "930:1=0", "wave:1"}));
    EXPECT_TRUE(errors().empty());

    send(":WP1:ADDR1234 5\n");
    EXPECT_EQ(errors(), std::vector<int>{-200});
    send(":SYNC1:CMD5\n");
    EXPECT_EQ(gen.calls.back(), "load");
}

// The output switch goes through the generator controller, so that what shows the output
// follows; without a controller only the relay switches.
TEST_F(SpecialFpga, OutputSwitchGoesThroughTheControllerWhenThereIsOne) {
    FakeGenerator gen;
    gen.install(fakes);
    send(":WP2:ADDR50 1\n");
    EXPECT_EQ(gen.calls, std::vector<std::string>{"out:1=1"});
    gen.calls.clear();
    fakes.install(get_scpi_awg_channel_services(), scpi_awg_channel_services{});
    send(":WP2:ADDR50 0\n");
    EXPECT_EQ(gen.calls, std::vector<std::string>{"relay:1=0"});
    send(":SYNC1:CMD1\n");
    EXPECT_EQ(errors(), std::vector<int>{-200}) << "no channel to program from its settings";
}

TEST_F(SpecialFpga, CalibrationReads) {
    EXPECT_EQ(send(":RP1:ADDR2049?\n"), "V1.00");
    EXPECT_EQ(send(":RP1:ADDR2048?\n"), "12345678") << "no serial number";
    fakes.install(scpi_services().identity, [](scpi_identity* id) {
        *id = {"M", "P", "SN7"};
        return true;
    });
    EXPECT_EQ(send(":RP2:ADDR2048?\n"), "SN7");
    EXPECT_EQ(send(":RP1:ADDR51?\n"), "");
    EXPECT_TRUE(errors().empty());
    send(":RP1:ADDR3?\n");
    EXPECT_EQ(errors(), std::vector<int>{-200});
}

TEST_F(SpecialFpga, CalibrationTextKeepsItsLastCharacter) {
    FakeGenerator gen;
    gen.install(fakes);
    // The transport's side of block collection: the command marks the session, the next
    // message is collected, then the saved command runs again.
    send(":WFILE\n");
    ASSERT_EQ(ctx()->block_pending, 1);
    ASSERT_EQ(ctx()->block_state, static_cast<uint32_t>(SCPI_BLOCK_WAITING));
    EXPECT_EQ(ctx()->block_limit, kAwgCalTextMax) << "no more text is collected than a calibration file holds";
    const std::string text = "VER\n1.0\nSN\nABC";
    ctx()->block_buf = static_cast<char*>(malloc(text.size()));
    memcpy(ctx()->block_buf, text.data(), text.size());
    ctx()->block_len = ctx()->block_cap = static_cast<uint32_t>(text.size());
    ctx()->saved_cmd = strdup(":WFILE\n");
    ctx()->saved_len = 7;
    ctx()->saved_cap = 8;
    ctx()->block_state = SCPI_BLOCK_COMPLETE;
    send("");
    EXPECT_EQ(gen.parsed, text + "\n");
    EXPECT_EQ(ctx()->block_buf, nullptr);
    EXPECT_EQ(ctx()->block_pending, 0);
    EXPECT_TRUE(errors().empty());
}

// The calibration text as the command's own block parameter: taken at once, nothing waits;
// a parameter that is no block is refused.
TEST_F(SpecialFpga, CalibrationTextInTheCommandsOwnMessage) {
    FakeGenerator gen;
    gen.install(fakes);
    const std::string text = "VER\n1.0\nSN\nABC";
    send(":WFILE #2" + std::to_string(text.size()) + text + "\n");
    EXPECT_EQ(gen.parsed, text + "\n");
    EXPECT_EQ(ctx()->block_pending, 0);
    EXPECT_TRUE(errors().empty());
    gen.parsed.clear();
    send(":WFILE #0" + text + "\n");
    EXPECT_EQ(gen.parsed, text + "\n") << "indefinite length";
    EXPECT_EQ(ctx()->block_pending, 0);
    send(":WFILE 1\n");
    EXPECT_EQ(ctx()->block_pending, 0);
    EXPECT_EQ(errors(), std::vector<int>{-200});
}

// Publishes the product identity for the rest of the program: keep it the last test.
TEST_F(SpecialFpga, IdentificationNamesThePublishedProduct) {
    ASSERT_TRUE(osc::test::link_rig().attached);
    osc::test::TempRoot root;
    root.write(DEVICE_IDENTITY_PATH, "serial_number=ZKR42B2400001\nmanufacture_date=2024-07-01\n");
    root.write(CPU_INFO_PATH, "processor\t: 0\nSerial\t\t: 00000000c0ffee42\n");
    ASSERT_TRUE(system_info_control::create());
    EXPECT_EQ(send("*IDN?\n"), "TAVELLO TECHNOLOGY,KEVA-2,ZKR42B2400001,V1.00.0035\r\n");
    EXPECT_EQ(send(":RP1:ADDR2048?\n"), "ZKR42B2400001");
}
