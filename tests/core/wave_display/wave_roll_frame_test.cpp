// A whole frame as the roll display composes it: CH1's 1 kHz sine of the simulated board
// (its board signal model, sampled at the roll display's rate into display columns) drawn
// as a trace in CH1's palette colour over the default graticule, handed through the frame
// ring and written as a PNG.
#include "core/wave_display/FrameRing.h"
#include "board/sim/fpga/SimBoardSignals.h"
#include "tests/core/wave_display/golden_png.h"
#include "tests/core/wave_display/wave_fixture.h"
#include "usr_lib/wave_palette.h"

#include <cstdlib>

namespace {

// 500 us/div over 8 divisions of 125 columns, 20 samples per column; 500 mV/div.
constexpr double kSecondsPerColumn = 500e-6 / 125.0;
constexpr int kSamplesPerColumn = 20;
constexpr double kVoltsPerDiv = 0.5;

std::vector<float> roll_columns(const osc::sim::SimBoardSignals& board, int ch) {
    std::vector<float> cols(2000);
    for (int c = 0; c < 1000; ++c) {
        float lo = 1e9f, hi = -1e9f;
        for (int s = 0; s < kSamplesPerColumn; ++s) {
            const double t = (c + double(s) / kSamplesPerColumn) * kSecondsPerColumn;
            const double v = board.clean_volts(ch, 0, t);
            const float code = float(2048.0 + v / kVoltsPerDiv * 500.0);
            lo = std::min(lo, code);
            hi = std::max(hi, code);
        }
        cols[c] = lo;
        cols[1000 + c] = hi;
    }
    return cols;
}

} // namespace

TEST_F(WaveTest, RollFrameShowsCh1SineOnTheGraticuleInItsColour) {
    const osc::sim::SimBoardSignals board; // the board's defaults: 1 kHz 2 Vpp sine on CH1
    ASSERT_EQ(board.channel(0).kind, osc::sim::SignalKind::sine);
    const std::vector<float> ch1 = roll_columns(board, 0);
    build_wave_palette(50, false, false, false);
    const std::uint32_t ch1_colour = get_palette_entry(0);
    ASSERT_NE(ch1_colour, 0u);

    auto& h = wave_display_hooks().acquisition;
    fakes.install(h.scan_or_roll, [] { return true; });
    fakes.install(h.channel_open, [](int id) { return id == 0; });
    fakes.install(h.display_buffer, [&](int id, bool, int* n) -> const float* {
        *n = 1000;
        return id == 0 ? ch1.data() : nullptr;
    });
    add_window({0, 0, 1000, 424}, {0, 1, 2, 3});

    FrameRing* ring = get_frame_ring() ? get_frame_ring() : create_frame_ring();
    ASSERT_TRUE(wave_window_disp(false, true));
    ring->consume();
    const std::uint32_t* frame = ring->read_buffer();

    // The trace: CH1's colour in every column, between the rows of +1 V and -1 V.
    const int top = int(wave_y_from_code(3048, 424)), bottom = int(wave_y_from_code(1048, 424));
    int columns_with_trace = 0, outside = 0;
    for (int x = 0; x < 1000; ++x) {
        bool seen = false;
        for (int y = 0; y < 424; ++y)
            if (frame[y * 1000 + x] == ch1_colour) {
                seen = true;
                outside += y < top - 1 || y > bottom + 1;
            }
        columns_with_trace += seen;
    }
    // The graticule is drawn over the trace: where the trace is one pixel high (its peaks
    // and troughs) a grid dot may cover it.
    EXPECT_GE(columns_with_trace, 990);
    EXPECT_EQ(outside, 0);
    // The graticule at its default brightness.
    EXPECT_EQ(frame[0], 0x7F7F7Fu);
    EXPECT_EQ(frame[423 * 1000 + 500], 0x7F7F7Fu);

    const std::string out = ::testing::TempDir() + "roll_frame_ch1.png";
    ASSERT_TRUE(write_region_png(out, frame, {0, 0, 1000, 424}));
    const std::string check = "pngcheck -q " + out + " > /dev/null 2>&1";
    if (std::system("command -v pngcheck > /dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(check.c_str()), 0);
    }
    const std::string diff = compare_golden("roll_frame_ch1", frame, {0, 0, 1000, 424});
    EXPECT_TRUE(diff.empty()) << diff;
}
