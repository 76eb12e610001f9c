// The digital channels' working side: the threshold and enable writes of slot 28, the display
// words of a column, and the parallel-bus decoding (bit order, clock edge, jitter filter).
#include "tests/core/hardware/hw_test_rig.h"
#include "core/logic_analyzer/LaDraw.h"
#include "core/logic_analyzer/Logic_Analyzer_System.h"
#include "board/sim/fpga/SimScanFifo.h"
#include "tests/core/logic_analyzer/la_fixture.h"
#include "platform/mono_clock.h"
#include "data/lvgl_interface/kasv_font_manager.h"
#include "tests/support/temp_root.h"
#include "toolkit/lvgl.h"
#include "usr_lib/draw/kel_draw_font_manager.h"
#include "usr_lib/draw/txt_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include <utility>

namespace {

class LaSystem : public LaTest {
protected:
    void SetUp() override {
        LaTest::SetUp();
        LaSystemLinks l;
        l.has_dac = [this] { return dac_present; };
        l.dac = [this](int out, int code) { dac.emplace_back(out, code); };
        l.write_reg = [this](std::uint16_t r, std::uint16_t v) { regs.emplace_back(r, v); };
        l.calibrating = [this] { return calibrating; };
        l.sleep_ms = [this](int ms) { dac.emplace_back(-1, ms); };
        LaSystemDecodeLinks d;
        d.decode_threshold = [this](int ch, int level) { decode.emplace_back(ch, level); };
        sys.reset(new Logic_Analyzer_System(la.get(), l, d));
    }
    void TearDown() override {
        sys.reset();
        LaTest::TearDown();
    }
    std::unique_ptr<Logic_Analyzer_System> sys;
    bool dac_present = true;
    std::vector<std::pair<int, int>> dac, regs, decode;
};

using Pairs = std::vector<std::pair<int, int>>;

} // namespace

TEST_F(LaSystem, ThresholdsApproachANewCodeFromBeyond) {
    ASSERT_TRUE(la->set_active(0, true, false));
    la->set_l8_channel_active(0, true, false);
    sys->logic_analyzer_hw_sync();
    EXPECT_EQ(regs, (Pairs{{114, 1}, {84, 130}}));
    // Only the threshold outputs: output 2 is CH2's fine offset line, which an analyzer pass
    // once overwrote, leaving CH2's record clipped at code 0.
    EXPECT_EQ(dac, (Pairs{{1, 2070}, {3, 2070}})) << "the first pass writes only the final codes";
    EXPECT_EQ(decode, (Pairs{{0, 0}, {1, 0}}));

    dac.clear();
    la->set_l8_channel_threshold(0, 3300, false);
    sys->logic_analyzer_hw_sync();
    EXPECT_EQ(dac, (Pairs{{1, 2165}, {-1, 1}, {1, 2162}, {3, 2070}}));
    dac.clear();
    la->set_l8_channel_threshold(0, 1400, false);
    sys->logic_analyzer_hw_sync();
    EXPECT_EQ(dac, (Pairs{{1, 2063}, {-1, 1}, {1, 2070}, {3, 2070}}));

    dac.clear();
    calibrating = true;
    la->set_h8_channel_threshold(0, 3300, false);
    sys->logic_analyzer_hw_sync();
    EXPECT_EQ(dac, (Pairs{{1, 2070}, {3, 2162}})) << "a calibration writes the codes directly";
}

TEST_F(LaSystem, AnalyzerOffOrNoConverterWritesNoThreshold) {
    sys->logic_analyzer_hw_sync();
    EXPECT_EQ(regs, (Pairs{{114, 0}}));
    EXPECT_TRUE(dac.empty());
    regs.clear();
    dac_present = false;
    ASSERT_TRUE(la->set_active(0, true, false));
    sys->logic_analyzer_hw_sync();
    EXPECT_TRUE(regs.empty());
    EXPECT_TRUE(dac.empty());
}

TEST(LaBusDecode, ValueBitsFollowTheBitOrder) {
    LaBusDecodeSettings s;
    s.first = 0;
    s.last = 7;
    s.bit_width = 8;
    EXPECT_EQ(Logic_Analyzer_System::extract(0x01, s), 0x80u);
    s.bit_order = 1;
    EXPECT_EQ(Logic_Analyzer_System::extract(0x01, s), 0x01u);
}

TEST(LaBusDecode, AClocklessValueCountsOnlyOnceItHoldsPastTheJitterTime) {
    const int j = Logic_Analyzer_System::jitter_points(true, 5, 1000);
    ASSERT_EQ(j, 32);
    EXPECT_EQ(Logic_Analyzer_System::jitter_points(false, 5, 1000), 0);
    // D0..D3 as a bus: value 5 for 33 points from 10, a glitch of value 9 for 32 points, 5 again.
    std::vector<std::uint32_t> in(200, 0);
    for (int i = 10; i < 43; ++i)
        in[i] = 0x5;
    for (int i = 43; i < 75; ++i)
        in[i] = 0x9;
    for (int i = 75; i < 200; ++i)
        in[i] = 0x5;
    DATA_ZOOM_INFO m;
    m.Left = 0;
    m.Right = 200;
    LaBusDecodeSettings s;
    s.first = 0;
    s.last = 3;
    s.bit_order = 1;
    s.jitter = j;
    std::vector<LaBusRecord> out(8);
    ASSERT_EQ(Logic_Analyzer_System::decode_bus(in.data(), m, s, out.data(), 8), 2);
    EXPECT_EQ(out[0].start, 10);
    EXPECT_EQ(out[0].value, 5);
    EXPECT_EQ(out[0].end, 107) << "closed where the next value is confirmed";
    EXPECT_EQ(out[1].start, 75);
    EXPECT_EQ(out[1].end, 200);
    EXPECT_EQ(out[2].end, 0) << "the list ends";
}

TEST(LaBusDecode, AClockedBusTakesItsValuesAtTheSamplingEdge) {
    // D0 is the clock (falling edges sample), D1..D3 the data.
    std::vector<std::uint32_t> in = {0x1, 0x0, 0x3, 0x2, 0xF, 0xE, 0x1, 0x0};
    DATA_ZOOM_INFO m;
    m.Left = 0;
    m.Right = static_cast<std::int64_t>(in.size());
    LaBusDecodeSettings s;
    s.first = 0;
    s.last = 3;
    s.bit_order = 1;
    s.clock = 0;
    s.clock_edge = 1;
    std::vector<LaBusRecord> out(8);
    ASSERT_EQ(Logic_Analyzer_System::decode_bus(in.data(), m, s, out.data(), 8), 4);
    const int want[][2] = {{1, 0x0}, {3, 0x2}, {5, 0xE}, {7, 0x0}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(out[k].start, want[k][0]);
        EXPECT_EQ(out[k].value, want[k][1]) << "the clock's own bit is cleared";
    }
}

TEST(LaDisplayWords, AColumnHoldsTheAndAndTheOrOfItsSamples) {
    // 4 samples a column: D3 toggles inside column 1, D0 steady high everywhere.
    std::vector<std::uint32_t> samples(LA_SAMPLE_WORDS, 0x1);
    samples[2] = 0x9;
    DATA_ZOOM_INFO d;
    d.Left = 0;
    d.Right = 1000;
    d.FromLeft = -1;
    d.FromRight = 4000;
    d.sample = 4;
    d.insert = 1;
    std::vector<std::uint32_t> words(LA_DISPLAY_WORDS, LA_NO_DATA);
    Logic_Analyzer_System::fill_display_words(samples.data(), d, words.data());
    EXPECT_EQ(words[1] & 0x8, 0u);
    EXPECT_EQ(words[1001] & 0x8, 0x8u);
    EXPECT_EQ(words[0] & 0x9, 0x1u);
    EXPECT_EQ(words[1000] & 0x9, 0x1u);
}

TEST(LaDraw, BusValueTexts) {
    struct Row {
        std::uint32_t value;
        int format, width;
        const wchar_t* text;
    } rows[] = {
        {0x41, 0, 8, L"01000001"}, {0x41, 1, 8, L"65"},   {0x41, 2, 8, L"0x41"},  {0x41, 3, 8, L"A"},
        {7, 3, 8, L"'\\x7'"},      {0xABC, 2, 12, L"0xABC"}, {0x1F, 2, 13, L"0x001F"}, {1, 2, 17, L"0x00001"},
    };
    for (const Row& r : rows) {
        wchar_t buf[32];
        format_bus_value(buf, 32, r.value, r.format, r.width);
        EXPECT_STREQ(buf, r.text);
    }
    wchar_t one[1] = {L'z'};
    format_bus_value(one, 1, 5, 1, 8);
    EXPECT_EQ(one[0], 0);
}

TEST(LaDraw, ATraceRisesWhereItsChannelToggles) {
    plain_canvas c;
    const LaRect r{0, 0, 1000, 320};
    const int h = la_row_height(r.height, 0);  // 10
    std::vector<std::uint32_t> words(2000, 0);
    words[10] = 0;      // D3 toggles inside column 10
    words[1010] = 0x8;
    for (int k = 20; k < 1000; ++k)  // steady high from column 20
        words[k] = words[k + 1000] = 0x8;
    DATA_ZOOM_INFO d;
    d.Left = 0;
    d.Right = 1000;
    ASSERT_EQ(draw_wave_one_channel(&c, r, words.data(), d, 3, 1000, 0x00FF00, h, 2), 1);
    const int y_lo = 3 * h, y_hi = y_lo + 2 - 9;
    EXPECT_EQ(c.at(5, y_lo), 0x00FF00u) << "steady low: the low line";
    EXPECT_EQ(c.at(5, y_hi), 0u);
    for (int y = y_hi; y < y_lo; ++y) {
        EXPECT_EQ(c.at(10, y), 0x00FF00u) << "toggling column";
        EXPECT_EQ(c.at(20, y), 0x00FF00u) << "edge between steady columns";
    }
    EXPECT_EQ(c.at(30, y_hi), 0x00FF00u) << "steady high: the high line";
    EXPECT_EQ(c.at(30, y_lo), 0u);
    EXPECT_EQ(c.at(30, y_hi + 1), 0u);

    const LaRect off{0, 600, 1000, 320};  // rows outside the frame
    EXPECT_EQ(draw_wave_one_channel(&c, off, words.data(), d, 3, 1000, 0x00FF00, h, 2), 0);
}

// D0-D7 on in the main view (424 rows: 13-row rows) and in each of the two views of the zoom
// mode (about 200 rows: 6-row rows, the eight names stacked into the pane's top 30 rows): every
// name shown begins its letters' height (10 rows at the small size's font) below the one above
// it, none starts more than the one row above the view that the painter's top margin leaves
// blank, and a view with room for all shows all.
TEST(LaDraw, ChannelNamesNeverStackOverEachOther) {
    const int kFont = la_label_font(0);
    struct Case {
        const char* what;
        int top, height;
        std::size_t shown_at_least;
    } cases[] = {{"main view", 0, 424, 8}, {"zoom mode, upper view", 0, 204, 4}, {"zoom mode, lower view", 230, 194, 4}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const int h = la_row_height(k.height, 0);
        std::vector<LaLabelBox> rows;
        for (int ch = 7; ch >= 0; --ch)  // any order: the names go by position
            rows.push_back({ch, ch, ch});
        const std::vector<LaLabelBox> boxes = la_label_boxes(rows, k.top, h, kFont);
        ASSERT_GE(boxes.size(), k.shown_at_least);
        EXPECT_EQ(boxes.front().ch, 0) << "the first row's name shows";
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_GE(boxes[i].y1, k.top - 1) << "D" << boxes[i].ch;
            if (i > 0)
                EXPECT_GE(boxes[i].y1, boxes[i - 1].y1 + kFont * 3 / 4)
                    << "D" << boxes[i].ch << " at " << boxes[i].y1 << " under D" << boxes[i - 1].ch << " at "
                    << boxes[i - 1].y1;
        }
    }
}

// ---------------------------------------------------------------- scan read

namespace {

osc::sim::SimScanFifo& scan_fifo() {
    static osc::sim::SimScanFifo fifo(hw_rig().fpga);  // claims the rig's registers for the program
    return fifo;
}

// Point k of the sweep (10 kSa/s) carries k in D0-D7, 3k in D8-D15 and k mod 4 in the third
// stream, each in the low byte of its 16-bit FIFO word.
void counting_source(int c, double t0, double dt, std::uint16_t* out, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        const long p = std::lround((t0 + dt * static_cast<double>(k)) * 1e4);
        out[k] = static_cast<std::uint16_t>(c == 4 ? p & 0xFF : c == 5 ? (3 * p) & 0xFF : c == 6 ? p & 3 : 2048);
    }
}

} // namespace

TEST(LaScanRead, EveryPointIsTheLowByteOfItsFifoWord) {
    HwRig& rig = hw_rig();
    ASSERT_TRUE(rig.attached);
    osc::ScopedFakeClock clock;
    osc::sim::SimScanFifo& fifo = scan_fifo();
    fifo.set_adc_rate(1e6);
    fifo.set_source(counting_source);
    rig.fpga.write(68, 4);  // flow code 4, gap 25: 10 kSa/s into the FIFO
    rig.fpga.write(70, 25);
    rig.fpga.write(72, 0);
    rig.fpga.write(104, 2);  // scan
    rig.fpga.write(2, 1);    // a fresh sweep
    rig.fpga.write(2, 0);
    clock->advance_ms(30);
    rig.fpga.step();
    ASSERT_GE(rig.fpga.read(4906), 300);

    // The FIFO counts points; 256 of them are 512 bytes per stream, the first three skipped.
    rig.hw->set_scan_read_count(256);
    rig.hw->latch_scan_read_count();
    std::array<std::vector<std::uint16_t>, 3> streams;
    std::vector<std::uint32_t> words;
    Logic_Analyzer_System::read_scan_points(rig.hw, true, true, true, 256, 3, streams, &words);
    ASSERT_EQ(words.size(), 253u);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::uint32_t p = static_cast<std::uint32_t>(i + 3);
        ASSERT_EQ(words[i], (p & 0xFF) | ((3 * p) & 0xFF) << 8 | (p & 3) << 16) << "point " << p;
    }

    // The next take continues the sweep; a group that is off reads 0.
    rig.hw->set_scan_read_count(16);
    rig.hw->latch_scan_read_count();
    Logic_Analyzer_System::read_scan_points(rig.hw, true, true, false, 16, 0, streams, &words);
    ASSERT_EQ(words.size(), 16u);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::uint32_t p = static_cast<std::uint32_t>(i + 256);
        EXPECT_EQ(words[i], (p & 0xFF) | (p & 3) << 16) << "point " << p;
    }
    rig.fpga.write(104, 0);
}

// ---------------------------------------------------------------- chart and labels

TEST_F(LaSystem, ALabelOfMoreThanTenCharactersLeavesTheLabelAreaEmpty) {
    wchar_t text[11] = {L'z'};
    ASSERT_TRUE(la->set_channel_label(0, 3, "ABCDEFGHIJ", false));
    la_channel_label_text(*la, 3, text, 11);
    EXPECT_STREQ(text, L"ABCDEFGHIJ");
    ASSERT_TRUE(la->set_channel_label(0, 3, "ABCDEFGHIJK", false));
    la_channel_label_text(*la, 3, text, 11);
    EXPECT_STREQ(text, L"");
}

TEST(LaDraw, AChartScalesItsValuesIntoThePlotBelowTheBandMargin) {
    const LaRect r{0, 0, 1000, 424};
    DATA_ZOOM_INFO d;
    d.bValid = 1;
    d.Left = 0;
    d.Right = 1000;
    constexpr std::uint32_t colour = 0xFF7FFF;
    // Band 100..300: margin max(2, 202 / 5) = 40, plot from row 140, u = 300 - 40 - 140 = 120
    // rows, factor 1 (u < 218). Values 10 and 20: middle 15, M = 4, so the codes lie beyond
    // the plot's edges (-452 and 4548) and stay on its outermost rows.
    const LaBand band{0, 100, 300, 0, false, colour};
    const int y_top = 140, u = 120;
    std::vector<LaBusRecord> recs(LA_DISPLAY_RECORDS);
    recs[0] = {0, 400, 10};
    recs[1] = {400, 999, 20};
    plain_canvas c;
    EXPECT_EQ(draw_bus_chart(&c, r, recs.data(), d, band), 300);
    EXPECT_EQ(c.at(200, y_top + u - 1), colour) << "the low value on the plot's last row";
    EXPECT_EQ(c.at(600, y_top + 1), colour) << "the high value on its first row";
    for (int y = y_top + 1; y < y_top + u - 1; ++y)
        EXPECT_EQ(c.at(400, y), colour) << "the step joins the two levels, row " << y;
    for (int x = 31; x < 1000; ++x)
        for (int y = 0; y < plain_canvas::kHeight; ++y) {
            if (c.at(x, y) != 0) {
                ASSERT_TRUE(y > y_top && y < y_top + u) << x << "," << y << " outside the plot";
            }
        }

    // No records: the middle of the plot.
    plain_canvas flat;
    std::vector<LaBusRecord> none(LA_DISPLAY_RECORDS);
    draw_bus_chart(&flat, r, none.data(), d, band);
    EXPECT_EQ(flat.at(500, y_top + u / 2), colour);
    // An invalid mapping draws nothing at all.
    plain_canvas blank;
    d.bValid = 0;
    EXPECT_EQ(draw_bus_chart(&blank, r, recs.data(), d, band), 300);
    EXPECT_EQ(std::count(blank.px.begin(), blank.px.end(), colour), 0);
}

// ---------------------------------------------------------------- channel names

namespace {

class LaNames : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::path p = root.host(kSystemFontFile);
        std::filesystem::create_directories(p.parent_path());
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", p);
        kasv_font_manager::instance().reset_for_test();  // no font cached from another root
        lv_init();
        kel_draw_font_manager::init();
    }
    void TearDown() override {
        ft_painter_cache_close();
        kel_draw_font_manager::instance().font = nullptr;
        kel_draw_font::instance().font = nullptr;
        kasv_font_manager::instance().reset_for_test();
        lv_deinit();
    }
    osc::test::TempRoot root;
};

// The rows of the name column (x 1..25, left of the wedge) that hold a lit pixel.
std::pair<int, int> name_rows(const plain_canvas& c, int y0, int y1) {
    int first = -1, last = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = 1; x < 26; ++x)
            if (c.at(x, y) != 0) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    return {first, last};
}

} // namespace

// Every name of the small wave size (32 rows of 13 pixels in the 424-row area) in the 14-pixel
// font, its letters inside its row: below the window frame's two rows at the area's top, clear
// of the row's bottom line (the line under the name and the trace's low level) and of the line
// of the row above. The first row's name once sat pushed down onto its own bottom line.
TEST_F(LaNames, EachNameKeepsInsideItsRowClearOfItsLines) {
    constexpr std::uint32_t lit = 0x00FF00;
    const LaRect r{0, 0, 1000, 424};
    const int h = la_row_height(r.height, 0);
    ASSERT_EQ(h, 13);
    for (int wave_size : {0, 1, 2}) {
        kel_draw_font_manager::instance().set_size(la_label_font(wave_size));
        const int rows = la_row_height(r.height, wave_size);
        for (int p : {0, 1, 5}) {
            plain_canvas c;
            draw_channel_label(&c, r, rows, p, L"D0", L"", lit);
            const int top = p * rows, bottom = (p + 1) * rows;
            const auto [first, last] = name_rows(c, 0, bottom);
            SCOPED_TRACE(::testing::Message() << "wave size " << wave_size << ", row " << p);
            EXPECT_GE(first, std::max(top + 1, 2)) << "the name's top";
            EXPECT_LE(last, bottom - 2) << "a blank row between the name and its bottom line";
            if (wave_size == 0) {
                EXPECT_GE(last - first + 1, 10) << "letters of the 14-pixel font";
            }
        }
    }
}
