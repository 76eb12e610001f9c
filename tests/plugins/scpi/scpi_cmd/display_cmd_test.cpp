// The ":DISPlay" group over an in-memory session on the simulated board's core: the settings
// rows, the display clear, and the BMP and compressed BMP pictures of a known waveform frame.
#include <lzo/lzo1x.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/channel_order/ChannelOrder.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "plugins/display/kel_display_control.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_display.h"
#include "plugins/capture/screen_capture.h"
#include "tests/support/sim_core_board.h"
#include "tests/plugins/scpi/scpi_cmd/block_reply.h"

namespace {

std::vector<std::uint32_t>& wave_frame() {
    static std::vector<std::uint32_t> f = [] {
        std::vector<std::uint32_t> v(static_cast<std::size_t>(kWaveWinW) * kWaveWinH);
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8 & 0xFFFFFF);
        return v;
    }();
    return f;
}
bool test_wave_frame(std::uint32_t* frame) {
    std::copy(wave_frame().begin(), wave_frame().end(), frame);
    return true;
}

std::uint32_t le32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

class DisplayCmd : public BlockReplySession {
protected:
    static void SetUpTestSuite() {
        osc::test::sim_core_board();
        kel_display_control::instance().init();
    }
    void SetUp() override {
        BlockReplySession::SetUp();
        scpi_cmd_display_register();
        set_capture_wave_frame_source(test_wave_frame);
    }
    void TearDown() override {
        set_capture_wave_frame_source(nullptr);
        BlockReplySession::TearDown();
    }
    // What the screen capture gives for the current frame, as the BMP the pictures carry.
    static std::string expected_bmp() {
        std::string bmp(SCPI_BMP_SIZE, '\0');
        scpi_display_bmp_header(reinterpret_cast<std::uint8_t*>(bmp.data()));
        capture_screen_rgb24(reinterpret_cast<std::uint8_t*>(bmp.data()) + SCPI_BMP_HEADER_SIZE, kScreenRgb24Bytes);
        return bmp;
    }
};

TEST_F(DisplayCmd, SettingRowsStoreClampAndAnswer) {
    struct Row {
        const char* set;
        const char* query;
        const char* reply;
    };
    for (const Row& r : {
             Row{":DISP:FORM DOTS\n", ":DISP:FORM?\n", "DOTS\r\n"},
             Row{":DISP:FORM VECT\n", ":DISP:FORM?\n", "VECTors\r\n"},
             Row{":DISP:GRID CROSS\n", ":DISP:GRID?\n", "CROSS\r\n"},
             Row{":DISP:GRAD:TIM INF\n", ":DISP:GRAD:TIM?\n", "INFinite\r\n"},
             Row{":DISP:GRAD:TIM 500ms\n", ":DISP:GRAD:TIM?\n", "500ms\r\n"},
             Row{":DISP:COLOR ON\n", ":DISP:COLOR?\n", "1\r\n"},
             Row{":DISP:STOP:GRAD OFF\n", ":DISP:STOP:GRAD?\n", "0\r\n"},
             Row{":DISP:BACK:BRIG 0\n", ":DISP:BACK:BRIG?\n", "1\r\n"},
             Row{":DISP:BACK:BRIG 150\n", ":DISP:BACK:BRIG?\n", "100\r\n"},
             Row{":DISP:BACK:BRIG 1000\n", ":DISP:BACK:BRIG?\n", "100\r\n"},
             Row{":DISP:GRID:BRIG 37.9\n", ":DISP:GRID:BRIG?\n", "37\r\n"},
             Row{":DISP:WAVE:BRIG 0\n", ":DISP:WAVE:BRIG?\n", "1\r\n"},
             Row{":DISP:WIND:TRAN 20\n", ":DISP:WIND:TRAN?\n", "20\r\n"},
             Row{":DISP:TYPE 3\n", ":DISP:TYPE?\n", "0\r\n"},
             Row{":DISP:COLOR:INVER ON\n", ":DISP:COLOR:INVER?\n", "0\r\n"},
         }) {
        send(r.set);
        EXPECT_EQ(errors(), std::vector<int>{}) << r.set;
        EXPECT_EQ(send(r.query), r.reply) << r.set;
    }
}

TEST_F(DisplayCmd, WrongCountsAndValuesAreRefused) {
    send(":DISP:GRID FULL\n");
    struct Row {
        const char* command;
        int error;
    };
    for (const Row& r : {Row{":DISP:GRID\n", -226}, Row{":DISP:GRID? FULL\n", -226}, Row{":DISP:GRID \"HALF\"\n", -222},
                         Row{":DISP:GRID 2\n", -222}, Row{":DISP:DATA? PNG,BMP\n", -226},
                         Row{":DISP:DATA? 3\n", -222}, Row{":DISP:CLE 1\n", -226}}) {
        EXPECT_EQ(send(r.command), "") << r.command;
        EXPECT_EQ(errors(), std::vector<int>{r.error}) << r.command;
    }
    EXPECT_EQ(send(":DISP:GRID?\n"), "FULL\r\n") << "a refused set changes nothing";
}

TEST_F(DisplayCmd, ClearClosesReferencesAndSelectsTheFirstOpenChannel) {
    YControl* y = get_y_controller();
    for (int ch = 0; ch < 12; ++ch)
        y->get_model(ch)->set_active(ch == 2 || ch == 9, false);
    send(":DISP:CLE\n");
    EXPECT_EQ(errors(), std::vector<int>{});
    EXPECT_FALSE(y->get_model(9)->get_active());
    EXPECT_EQ(ChannelOrder::instance().selected(), 2);

    y->get_model(2)->set_active(false, false);
    send(":DISP:CLE\n");
    EXPECT_EQ(ChannelOrder::instance().selected(), 4) << "no analog channel on: MATH1";
    y->get_model(0)->set_active(true, false);
}

TEST_F(DisplayCmd, BmpBlockIsTheTopDownScreen) {
    for (const char* command : {":DISP:DATA?\n", ":DISP:DATA? BMP\n"}) {
        const std::string bmp = block(send(command));
        ASSERT_EQ(bmp.size(), SCPI_BMP_SIZE) << command;
        EXPECT_EQ(bmp.substr(0, 2), "BM");
        EXPECT_EQ(le32(bmp, 2), 1843254u);
        EXPECT_EQ(le32(bmp, 10), 54u);
        EXPECT_EQ(le32(bmp, 18), 1024u);
        EXPECT_EQ(static_cast<std::int32_t>(le32(bmp, 22)), -600) << "rows run top down";
        EXPECT_EQ(bmp[28], 24);
        EXPECT_EQ(le32(bmp, 34), 1843200u);
        EXPECT_TRUE(bmp == expected_bmp()) << "the pixels are the composed screen";
    }
    EXPECT_EQ(errors(), std::vector<int>{});
}

// Three screen pictures in one message pass the reply buffer: the message answers nothing but
// the line end (never two pictures and a ";" with no line end), -225 queued; two fit whole.
TEST_F(DisplayCmd, PicturesThatDoNotFitTheReplyAreRefusedWhole) {
    EXPECT_EQ(send(":DISP:DATA?;:DISP:DATA?;:DISP:DATA?\n"), "\r\n");
    EXPECT_EQ(errors(), std::vector<int>{-225});
    const std::string two = send(":DISP:DATA?;:DISP:DATA?\n");
    const std::size_t one = scpi_block_header_len + SCPI_BMP_SIZE + 2;
    ASSERT_EQ(two.size(), 2 * one - 1);
    EXPECT_EQ(two.substr(one - 2, 2), ";#") << "the first picture's line end gives way to the joint";
    EXPECT_EQ(two.substr(two.size() - 2), "\r\n");
    EXPECT_EQ(errors(), std::vector<int>{});
}

TEST_F(DisplayCmd, CompressedBmpEndsWithItsCountedMarker) {
    const std::string z = block(send(":DISP:ZBMP?\n"));
    ASSERT_GT(z.size(), 4u);
    EXPECT_EQ(z.substr(z.size() - 4), std::string("\x89\xAB\xCD\xEF", 4));
    ASSERT_EQ(lzo_init(), LZO_E_OK);
    std::string bmp(SCPI_BMP_SIZE + 1, '\0');
    lzo_uint n = bmp.size();
    ASSERT_EQ(lzo1x_decompress_safe(reinterpret_cast<const unsigned char*>(z.data()), z.size() - 4,
                                    reinterpret_cast<unsigned char*>(bmp.data()), &n, nullptr),
              LZO_E_OK);
    bmp.resize(n);
    EXPECT_TRUE(bmp == expected_bmp());
}

TEST_F(DisplayCmd, PictureWithoutAScreenSendsNothing) {
    set_capture_wave_frame_source([](std::uint32_t*) { return false; });
    for (const char* command : {":DISP:DATA?\n", ":DISP:DATA? PNG\n", ":DISP:ZBMP?\n"}) {
        EXPECT_EQ(send(command), "") << command;
        EXPECT_EQ(errors(), std::vector<int>{-200}) << command;
    }
}

} // namespace
