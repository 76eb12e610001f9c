// Peak marks: the search on a rendered trace, the drawing geometry and the remote mark list.
// Linear unit with equal source and FFT scales: the trace is the magnitudes themselves.
#include "data/sys_param/DataCellIO.h"
#include "tests/plugins/math/fft_test_fixture.h"
#include "tests/support/temp_root.h"

#include <cstring>
#include <string>

namespace {

struct RecordingCanvas : FftMarkCanvas {
    int symbols = 0;
    std::vector<std::pair<int, int>> at;
    std::vector<std::wstring> texts;
    void symbol(int x, int y, std::uint32_t) override {
        ++symbols;
        at.emplace_back(x, y);
    }
    void text(int, int, const std::wstring& t, std::uint32_t) override { texts.push_back(t); }
};

class MarksTest : public FftEngineTest {
protected:
    void SetUp() override {
        FftEngineTest::SetUp();
        make_engine();
        engine->set_unit(1);
        window_hz(0, 1000);
    }
    std::vector<float> flat_with_peak(int at, float floor, float peak) const {
        std::vector<float> m(4097, floor);
        m[std::size_t(at)] = peak;
        return m;
    }
    osc::test::TempRoot root;
};

// A window of whole bins shows no DC in point 0 (the transform gives bins 0 and 1 bin 2's
// value): a trace falling from it has its one peak there.
TEST_F(MarksTest, FallingTraceHasOnlyItsFirstPoint) {
    std::vector<float> m(4097);
    for (int k = 0; k < 4097; ++k)
        m[std::size_t(k)] = float(4096 - k);
    render_magnitudes(m);
    EXPECT_EQ(engine->get_peaks_found(), 0);
    EXPECT_EQ(engine->get_mark_record(0)->x, 0);
    EXPECT_FLOAT_EQ(engine->get_mark_record(0)->amplitude, 4096.0f * 0.002f);
    EXPECT_FLOAT_EQ(engine->get_mark_record(0)->frequency, 0.0f);
}

// Where a point spans many bins (a slow signal at a fast rate), a mark is named after the
// strongest bin under its point, within a bin of the line: a 1 kHz line in point 0 or 1 of a
// window to Nyquist is the strongest mark at its own frequency, not its skirt in the point
// after it.
TEST_F(MarksTest, ALineUnderAWidePointIsNamedAfterItsBin) {
    engine->set_sample_rate(8192 * 64.0);  // 64 Hz bins, Nyquist 262144 Hz: about 4 bins a point
    engine->set_freq_mode(1);
    engine->set_start(0);
    engine->set_end(1e12);
    struct Row {
        const char* name;
        int bin;
        float frequency;
    } rows[] = {
        {"a line in point 0 (bins 0 and 1 carry bin 2's value)", 2, 128.0f},
        {"a line in point 0 past the copied bins", 3, 192.0f},
        {"a line in point 1, the trace rising into it from point 0", 6, 384.0f},
        {"a line further up", 2000, 128000.0f},
    };
    for (const Row& r : rows) {
        std::vector<float> m(4097, 1.0f);
        m[std::size_t(r.bin)] = 500;
        m[std::size_t(r.bin) + 1] = 200;  // the line's skirt in the next bin
        if (r.bin == 2)
            m[0] = m[1] = 500;
        m[3000] = 50;  // a weaker line
        render_magnitudes(m);
        ASSERT_NE(engine->get_mark_record(0), nullptr) << r.name;
        EXPECT_FLOAT_EQ(engine->get_mark_record(0)->frequency, r.frequency) << r.name;
        EXPECT_FLOAT_EQ(engine->get_mark_record(0)->amplitude, 500 * 0.002f) << r.name;
        EXPECT_FLOAT_EQ(engine->get_mark_record(1)->frequency, 3000 * 64.0f) << r.name;
    }
}

TEST_F(MarksTest, ThePeakSortsFirst) {
    render_magnitudes(flat_with_peak(500, 10, 100));
    EXPECT_EQ(engine->get_peaks_found(), 1);
    EXPECT_EQ(engine->get_mark_record(0)->x, 500);
    EXPECT_EQ(engine->get_mark_record(0)->frequency, 500.0f);
    EXPECT_EQ(engine->get_mark_record(0)->y, 2048 + 100);
    EXPECT_EQ(engine->get_mark_record(1)->x, 1);
    EXPECT_EQ(engine->get_mark_record(5), nullptr);  // count 5
}

// An automatic vertical scale asked for (the FFT switched on, its unit set, a setup loaded) is
// looked for over the next records while they come, and the marks wait for it. Stopped (the
// capture of a single sweep rendered), no record follows: the marks are searched on this one.
TEST_F(MarksTest, AStoppedRecordIsMarkedThoughAScaleSearchWasAskedFor) {
    const std::vector<float> m = flat_with_peak(500, 10, 100);
    engine->request_autoscale(1);
    render_magnitudes(m);
    EXPECT_EQ(engine->get_mark_record(0)->frequency, 0.0f) << "running: the search waits";
    links.running = false;
    engine->request_autoscale(1);
    render_magnitudes(m);
    EXPECT_EQ(engine->get_mark_record(0)->frequency, 500.0f);
    EXPECT_EQ(engine->get_peaks_found(), 1);
}

TEST_F(MarksTest, ThresholdAtItsMaximumLeavesEveryRecordEmpty) {
    engine->set_mark_type(1);
    engine->set_threshold(100000);
    render_magnitudes(flat_with_peak(500, 10, 100));
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(engine->get_mark_record(k)->x, -1) << k;
        EXPECT_EQ(engine->get_mark_record(k)->frequency, -1.0f) << k;
    }
    engine->set_threshold(0.1f);  // 100 x 0.002 passes, 10 x 0.002 does not
    engine->set_mark_count(3);     // more positions than candidates: the padding is skipped
    render_magnitudes(flat_with_peak(500, 10, 100));
    EXPECT_EQ(engine->get_mark_record(0)->x, 500);
    EXPECT_EQ(engine->get_mark_record(1)->x, -1);
    EXPECT_EQ(engine->get_mark_record(2)->x, -1);
}

TEST_F(MarksTest, InterpolatedWindowsRejectMarksLeftOfTheFactor) {
    window_hz(0, 250);  // b 4
    std::vector<float> m(4097, 10.0f);
    m[0] = 100;   // falls from point 0: the first entry is point 1
    m[150] = 50;  // point 600
    engine->set_mark_count(2);
    render_magnitudes(m);
    EXPECT_EQ(engine->get_mark_record(0)->x, 600);
}

// A line in bin 1 of an interpolated window: the offset bin shows bin 1's value, so the trace
// is flat from point 0 to bin 1's point (b) and falls after it. The line is the first mark, at
// bin 1's frequency.
TEST_F(MarksTest, ALineInBinOneOfAnInterpolatedWindowIsMarked) {
    window_hz(0, 200);  // b 5
    std::vector<float> m(4097, 1.0f);
    m[0] = m[1] = 600;  // the offset bin carries bin 1's value
    m[2] = 450;
    m[3] = 50;
    m[100] = 5;  // a small line further up: point 500
    engine->set_mark_count(2);
    render_magnitudes(m);
    EXPECT_EQ(engine->get_mark_record(0)->x, 5);
    EXPECT_FLOAT_EQ(engine->get_mark_record(0)->frequency, 1.0f);  // bin 1 of 1 Hz bins
    EXPECT_FLOAT_EQ(engine->get_mark_record(0)->amplitude, 600 * 0.002f);
    EXPECT_EQ(engine->get_mark_record(1)->x, 500);
}

TEST_F(MarksTest, ManualMarkBeforeAnyViewStaysPut) {
    // Before a view is drawn there is no pixel to jump to: the mark waits at its position and
    // nothing divides by the unknown width.
    engine->set_mark_type(2);
    engine->set_manual_pos(350);
    engine->request_peak_search();
    render_magnitudes(flat_with_peak(500, 10, 100));
    EXPECT_EQ(engine->get_manual_pos(), 350);
    EXPECT_EQ(engine->get_mark_record(0)->frequency, 0.0f);
}

TEST_F(MarksTest, ManualMarkFollowsTheViewWidth) {
    engine->set_mark_type(2);
    RecordingCanvas canvas;
    engine->draw_marks(canvas, 0, 0, 700, 400);
    const struct {
        int pos;
        float frequency;
    } rows[] = {{350, 500.0f}, {-40, 0.0f}, {2000, 999.0f}};  // 350 px of 700 is point 500
    for (const auto& r : rows) {
        engine->set_manual_pos(r.pos);
        render_magnitudes(flat_with_peak(500, 10, 100));
        EXPECT_EQ(engine->get_mark_record(0)->frequency, r.frequency) << r.pos;
    }
    engine->set_manual_pos(350);
    render_magnitudes(flat_with_peak(500, 10, 100));
    EXPECT_FLOAT_EQ(engine->get_mark_record(0)->amplitude, 100 * 0.002f);
}

TEST_F(MarksTest, ManualPeakSearchJumpsAndRaisesTheCell) {
    engine->set_mark_type(2);
    RecordingCanvas canvas;
    engine->draw_marks(canvas, 0, 0, 500, 400);  // 2 points per pixel
    engine->request_peak_search();
    for (int k = 0; k < 5; ++k)
        render_magnitudes(flat_with_peak(600, 10, 100));
    EXPECT_EQ(engine->get_manual_pos(), 300);
    EXPECT_EQ(engine->get_peak_request(), 0);
    EXPECT_EQ(engine->manual_peak_cell()->get(), 1);
}

TEST_F(MarksTest, DrawingPlacesSymbolsAndSkipsAnEmptyView) {
    render_magnitudes(flat_with_peak(500, 10, 100));
    RecordingCanvas none;
    engine->draw_marks(none, 0, 0, 0, 400);
    engine->draw_marks(none, 0, 0, 700, 0);
    EXPECT_EQ(none.symbols, 0);
    RecordingCanvas canvas;
    engine->draw_marks(canvas, 10, 20, 1000, 600);
    ASSERT_EQ(canvas.symbols, 2);  // the peak and the first point (peaks found 1)
    EXPECT_EQ(canvas.at[0].first, 10 + 500 - 4);
    EXPECT_EQ(canvas.texts[0], L"1");
}

TEST_F(MarksTest, ExportIsADefiniteLengthBlock) {
    // 2000 Hz per point: point 500 is 1 MHz; dB of 50 x 0.002 is -20.
    engine->set_unit(0);
    engine->set_sample_rate(8192 * 2000.0);
    engine->set_start(0);
    engine->set_end(2e6);
    engine->set_mark_count(2);
    render_magnitudes(flat_with_peak(500, 5, 50));
    char text[MathFFT::kExportCapacity];
    const int n = engine->export_marks(text);
    const std::string body = "FFT,\nID,Freq,Amp,\n1,1.000000E+06,-2.000000E+01,\n2,2.000000E+03,-4.000000E+01,\n";
    char header[16];
    std::snprintf(header, sizeof header, "#9%09zu", body.size());
    EXPECT_EQ(std::string(text), header + body);
    EXPECT_EQ(n, int(11 + body.size() + 1));
}

} // namespace
