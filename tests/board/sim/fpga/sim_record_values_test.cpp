// The simulated acquisition engine's record values against the per-sample code model:
// decimation on a ramp, records worked out in runs and in blocks, the extremes and slices of
// a record made as it is read, and the rounding of a level known within a guard.

#include "board/sim/fpga/SimAcquisition.h"
#include "board/sim/fpga/SimAcquisitionBoard.h"
#include "board/sim/fpga/SimAcquisitionCapture.h"
#include "board/sim/fpga/SimDisplayEngine.h"
#include "board/sim/fpga/SimScanFifo.h"
#include "board/sim/adc/SimAdcBridge.h"
#include "board/sim/adc/SimAdcCodeModel.h"
#include "board/sim/fpga/SimFpga.h"
#include "board/sim/frontend/SimFrontEnd.h"
#include "board/sim/fpga/SimReadPath.h"
#include "platform/mono_clock.h"
#include <cmath>
#include "platform/spi_device_transport.h"
#include "tests/board/sim/fpga/sim_acquisition_signals.h"
#include "tests/support/sim_scope_bench.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using namespace osc::sim;

using Bench = osc::test::SimScopeBench;

using osc::test::ramp;
using osc::test::sine;


TEST(SimAcquisition, DecimationModesOnARamp) {
    struct Case {
        const char* name;
        std::uint16_t mode;
        std::uint16_t flow;
        std::uint32_t gap;
        int at_trigger;  // code at the trigger point (index 8)
        int next;        // code one point later
    } cases[] = {
        {"sample", 0, 32, 1, 2048, 2058},      // flow 32: 10 samples a point
        {"sample by gap", 0, 2, 5, 2048, 2058}, // 2 x 5
        {"high resolution: the block mean", 1, 32, 1, 2053, 2063},
        {"peak: min then max of a pair", 4, 32, 1, 2048, 2067},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        b.signals(ramp());
        b.record(50, 1, c.flow, c.gap);
        b.fpga.write(80, c.mode);
        ASSERT_TRUE(b.acq.complete_acquisition());
        const auto rec = b.acq.record(0);
        ASSERT_EQ(rec.size(), 50u);
        EXPECT_EQ(rec[8], c.at_trigger);
        EXPECT_EQ(rec[9], c.next);
        EXPECT_EQ(rec[10], c.at_trigger + 20);
        EXPECT_EQ(rec[0], c.at_trigger - 80);
    }
}

// A record of one sample a point is worked out in runs (a sine from a polynomial, with the
// samples next to a rounding boundary taken one by one): every code must be the one the
// per-sample model gives, for each kind of wave, with lanes sampling at their own times.
SignalSpec wave(SignalKind kind, double hz, double vpp, double offset, double phase, double duty) {
    SignalSpec s;
    s.kind = kind;
    s.frequency_hz = hz;
    s.amplitude_v = vpp;
    s.offset_v = offset;
    s.phase_deg = phase;
    s.duty_pct = duty;
    return s;
}

TEST(SimAcquisition, SampleRecordsMatchThePerSampleCodeModel) {
    SignalSpec noisy = sine(1000, 2.0);
    noisy.noise_rms_v = 0.01;
    SignalSpec clipped = sine(2500, 9.0);
    clipped.offset_v = 1.5;
    const struct {
        const char* name;
        SignalSpec spec;
        std::uint16_t flow;
    } cases[] = {
        {"sine", sine(1000, 2.0), 256},
        {"fast sine, offset and phase", wave(SignalKind::sine, 123456.7, 1.7, 0.3, 33.0, 50), 32},
        {"sine clipped at both ends", clipped, 32},
        {"square, 25 % duty", wave(SignalKind::square, 3000, 2.0, -0.2, 10.0, 25), 32},
        {"pulse", wave(SignalKind::pulse, 20000, 1.0, -0.5, 0.0, 10), 32},
        {"triangle", wave(SignalKind::triangle, 7000, 2.2, 0.1, 90.0, 50), 32},
        {"dc", wave(SignalKind::dc, 1000, 0.0, 0.7, 0.0, 50), 32},
        {"sine with noise (sample by sample)", noisy, 32},
    };
    for (const auto& c : cases) {
        // Lanes sampling at times of their own, and all at one time (a square's flat stretches
        // are then read from the sample before them).
        for (const bool skewed : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.name << (skewed ? "" : ", lanes at one time"));
            Bench b;
            if (skewed)
                b.codes.set_lane_skews({0.0, 3e-12, -2e-12, 5e-12, 1e-12, -4e-12, 2e-12, 0.5e-12});
            b.signals(c.spec);
            b.record(20000, 62, c.flow, 1);
            ASSERT_TRUE(b.acq.complete_acquisition());
            const std::vector<std::uint16_t> rec = b.acq.record(0);
            ASSERT_EQ(rec.size(), 20000u);
            const SimCaptureInfo info = b.acq.last_capture();
            const auto d = static_cast<std::int64_t>(info.settings.decimation);
            const std::int64_t sample_ps = std::max<std::int64_t>(1, std::llround(1e12 / info.settings.adc_rate));
            const SimBoardSignals signals = b.acq.signals();
            SimAdcTransfer transfer = b.codes.transfer(0);
            ASSERT_TRUE(transfer.live);
            const double m = signals.mean_volts(0);
            const std::int64_t origin = info.trigger_sample - info.settings.trigger_index * d;
            int differ = 0;
            for (std::size_t i = 0; i < rec.size(); ++i) {
                const std::int64_t lane = static_cast<std::int64_t>(i) * d;
                const std::int64_t sample = origin + lane;
                const double v = signals.volts(0, sample * sample_ps, transfer.lane_skew_s[static_cast<std::size_t>(lane % 8)],
                                               static_cast<std::uint64_t>(sample));
                const int want = SimAdcCodeModel::code(transfer, v - m, m, lane);
                if (rec[i] != want && ++differ <= 5)
                    ADD_FAILURE() << "point " << i << ": " << rec[i] << ", the model gives " << want;
            }
            EXPECT_EQ(differ, 0);
            const auto [lo, hi] = std::minmax_element(rec.begin(), rec.end());
            EXPECT_LT(*lo, *hi + (c.spec.kind == SignalKind::dc ? 1 : 0)) << "the record shows the wave";
        }
    }
}

// Each lane of the converter with a gain, a level and a sampling time of its own, as a real
// converter's lanes differ.
void add_lane_errors(Bench& b) {
    SimAdcErrors e;
    e.on = true;
    e.gain = {1.0, 0.995, 1.004, 0.99, 1.01, 1.0, 0.998, 1.002};
    e.offset = {0.0, 1.3, -2.1, 0.4, 3.2, -0.7, 0.0, 1.1};
    b.adc.set_errors(e);
}

// A sine past the screen at both ends, and a sine with noise, whose shape is not known.
SignalSpec clipped_sine() {
    SignalSpec s = sine(2500, 9.0);
    s.offset_v = 1.5;
    return s;
}

SignalSpec noisy_sine() {
    SignalSpec s = sine(1000, 2.0);
    s.noise_rms_v = 0.01;
    return s;
}

void add_lane_skews(SimAdcCodeModel& model) {
    model.use_exact_defaults(true);
    model.set_lane_skews({0.0, 3e-12, -2e-12, 5e-12, 1e-12, -4e-12, 2e-12, 0.5e-12});
}

// A stretch's lowest and highest points worked out from the wave's shape (the samples where it
// turns or steps, and the ends) must be those of every point: each lane with its own gain,
// level and sampling time, the lanes taken in turn or one alone by the decimation. So must a
// screen's columns worked out side by side (extremes_run), with lanes alike too, where most
// columns are told from their ends.
TEST(SimPointMaker, ExtremesFromTheWavesShapeAreThoseOfEveryPoint) {
    const SignalSpec clipped = clipped_sine(), noisy = noisy_sine();
    const struct {
        const char* name;
        SignalSpec spec;
        std::uint16_t flow;  // flow code: 1, 2, 4, 8, 16 step 1, 2, 4, 5, 8 samples
        std::uint32_t gap;
        bool shaped;  // worked out from the shape (else every point is looked at)
    } cases[] = {
        {"sine, every lane in turn", sine(1000, 2.0), 1, 3, true},
        {"sine, one lane", sine(1000, 2.0), 16, 1, true},
        {"sine, two lanes", sine(1000, 2.0), 2, 3, true},
        {"fast sine, offset and phase", wave(SignalKind::sine, 123456.7, 1.7, 0.3, 33.0, 50), 1, 1, true},
        {"sine clipped at both ends", clipped, 8, 1, true},
        {"square, 25 % duty", wave(SignalKind::square, 3000, 2.0, -0.2, 10.0, 25), 1, 7, true},
        {"fast square", wave(SignalKind::square, 1.1e6, 2.0, 0.0, 0.0, 50), 1, 1, true},
        {"pulse", wave(SignalKind::pulse, 20000, 1.0, -0.5, 0.0, 10), 4, 1, true},
        {"triangle", wave(SignalKind::triangle, 7000, 2.2, 0.1, 90.0, 50), 1, 1, true},
        {"dc", wave(SignalKind::dc, 1000, 0.0, 0.7, 0.0, 50), 1, 3, true},
        {"sine with noise", noisy, 1, 3, false},
    };
    for (const auto& c : cases) {
        for (const bool alike : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (alike ? ", lanes alike" : ""));
            Bench b;
            if (!alike)
                add_lane_errors(b);
            SimAdcCodeModel model(b.fe, &b.adc);
            if (!alike)
                add_lane_skews(model);
            b.signals(c.spec);
            b.record(60000, 62, c.flow, c.gap);
            const SimCaptureSettings s = read_capture_settings(b.fpga, b.adc);
            const SimPointMaker maker(s, b.acq.signals(), model);
            const std::int64_t span = s.record_points(), at = 987654321;
            std::vector<std::uint16_t> pts(static_cast<std::size_t>(span));
            maker.points(0, at, 0, span, 0, pts.size(), pts.data());
            std::size_t told = 0, columns = 0;
            for (std::int64_t width : {2, 16, 17, 60, 333, 4999}) {
                const std::int64_t a0 = 7;
                const auto n = static_cast<std::size_t>((span - a0) / width);
                std::vector<int> lo(n, -1), hi(n, -1);
                std::vector<std::uint8_t> known(n, 9);
                maker.extremes_run(0, at, 0, a0, width, n, lo.data(), hi.data(), known.data());
                for (std::size_t k = 0; k < n; ++k) {
                    columns += width > 16 ? 1 : 0;  // shorter ones are left to extremes()
                    if (!known[k])
                        continue;
                    ++told;
                    const auto from = pts.begin() + a0 + static_cast<std::int64_t>(k) * width;
                    const auto [mn, mx] = std::minmax_element(from, from + width);
                    ASSERT_EQ(lo[k], *mn) << "column " << k << " of " << width;
                    ASSERT_EQ(hi[k], *mx) << "column " << k << " of " << width;
                }
            }
            if (alike && c.shaped && c.spec.kind == SignalKind::sine && c.spec.frequency_hz < 10000)
                EXPECT_GT(told, columns / 2) << "most columns told from their ends";
            if (!alike || !c.shaped)
                EXPECT_EQ(told, 0u) << "lanes of their own, or a wave of unknown shape: left to extremes()";
            int shaped = 0, looked = 0;
            for (std::int64_t width : {1, 2, 9, 16, 17, 60, 333, 4999, 60000}) {
                for (std::int64_t a = 0; a + width <= span; a += width * 5 + 13) {
                    ++looked;
                    int lo = 0, hi = 0;
                    if (!maker.extremes(0, at, 0, a, a + width - 1, &lo, &hi))
                        continue;
                    ++shaped;
                    const auto [mn, mx] = std::minmax_element(pts.begin() + a, pts.begin() + a + width);
                    ASSERT_EQ(lo, *mn) << "points " << a << " + " << width;
                    ASSERT_EQ(hi, *mx) << "points " << a << " + " << width;
                }
            }
            if (c.shaped)
                EXPECT_GT(shaped, looked * 9 / 10);
            else
                EXPECT_EQ(shaped, 0);
        }
    }
}

// A record made as it is read, sliced at a level as the bus decoder slices a line, must read
// as its points compared one by one: at levels inside the wave's swing, on a code the record
// holds, outside the swing, over windows that start and end anywhere. Where the wave's shape
// is known only the points about its crossings are made.
TEST(SimRecordData, ASlicedRecordReadsAsItsPointsComparedOneByOne) {
    const SignalSpec clipped = clipped_sine(), noisy = noisy_sine();
    const struct {
        const char* name;
        SignalSpec spec;
        std::uint16_t flow;  // flow code: 1, 2, 4, 8, 16 step 1, 2, 4, 5, 8 samples
        bool shaped;
    } cases[] = {
        {"sine, every lane in turn", sine(1000, 2.0), 1, true},
        {"sine, one lane", sine(1000, 2.0), 16, true},
        {"sine clipped at both ends", clipped, 8, true},
        {"square, 25 % duty", wave(SignalKind::square, 20000, 2.0, -0.2, 10.0, 25), 1, true},
        {"fast square (crossing too often to be worth splitting)", wave(SignalKind::square, 1.1e6, 2.0, 0.0, 0.0, 50), 1,
         false},
        {"pulse", wave(SignalKind::pulse, 5000, 1.0, -0.5, 0.0, 10), 4, true},
        {"triangle", wave(SignalKind::triangle, 7000, 2.2, 0.1, 90.0, 50), 1, true},
        {"dc", wave(SignalKind::dc, 1000, 0.0, 0.7, 0.0, 50), 1, false},
        {"sine with noise (point by point)", noisy, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        add_lane_errors(b);
        SimAdcCodeModel model(b.fe, &b.adc);
        add_lane_skews(model);
        b.signals(c.spec);
        b.record(200000, 62, c.flow, 1);
        const SimCaptureSettings s = read_capture_settings(b.fpga, b.adc);
        const auto maker = std::make_shared<const SimPointMaker>(s, b.acq.signals(), model);
        const std::int64_t span = s.record_points(), at = 987654321;
        std::int64_t made_points = 0;
        const SimRecordData made(
            span,
            [&](std::int64_t first, std::int64_t stride, std::size_t n, std::uint16_t* out) {
                made_points += static_cast<std::int64_t>(n);
                maker->points_strided(0, at, 0, span, first, stride, n, out);
            },
            [&](std::int64_t a, std::int64_t z, int* lo, int* hi) { return maker->extremes(0, at, 0, a, z, lo, hi); });
        std::vector<std::uint16_t> pts(static_cast<std::size_t>(span));
        maker->points(0, at, 0, span, 0, pts.size(), pts.data());
        const auto [mn, mx] = std::minmax_element(pts.begin(), pts.end());
        const int halfway = (*mn + *mx) / 2;
        const int middle = pts[pts.size() / 3];  // a code the record holds
        const struct {
            std::int64_t first, n;
        } windows[] = {{0, span}, {1, span - 2}, {12345, 99999}, {span - 300, 300}, {777, 1}};
        for (const int level : {halfway, middle, middle + 1, int{*mn}, *mx + 1, 0}) {
            for (const auto& w : windows) {
                SCOPED_TRACE(::testing::Message() << "level " << level << ", points " << w.first << " + " << w.n);
                std::vector<std::uint8_t> got(static_cast<std::size_t>(w.n), 7);
                made_points = 0;
                made.slice(w.first, got.size(), level, got.data());
                for (std::size_t k = 0; k < got.size(); ++k)
                    ASSERT_EQ(got[k], pts[static_cast<std::size_t>(w.first) + k] >= level ? 1 : 0) << "point " << k;
                // (A level among the lanes' own levels of a flat stretch crosses at every point.)
                if (c.shaped && level == halfway && w.n == span) {
                    EXPECT_LT(made_points, span / 10) << "only the points about the crossings are made";
                }
            }
        }
        EXPECT_FALSE(made.is_whole());
    }
}

// A sine whose period is a whole number of samples repeats its points: a record read from its
// beginning in pages (a remote client's) copies those a period on from the first period. Every
// point must still be the code of its own sample, with each lane's gain, level and sampling
// time, however the pages fall: a page read again, one that jumps ahead of the first period,
// and a wave that does not repeat.
TEST(SimPointMaker, PagesReadPastTheSinesPeriodAreTheCodesOfTheirSamples) {
    SignalSpec clipped = sine(2.5e6, 9.0);
    clipped.offset_v = 1.5;
    const struct {
        const char* name;
        SignalSpec spec;
        std::uint16_t flow;  // flow code: 1, 2, 4, 8, 16 step 1, 2, 4, 5, 8 samples
    } cases[] = {
        {"1 MHz sine, every lane in turn", sine(1e6, 2.0), 1},
        {"sine with offset and phase, five samples a point", wave(SignalKind::sine, 2e6, 1.7, 0.3, 33.0, 50), 8},
        {"sine clipped at both ends", clipped, 2},
        {"sine of no whole number of samples", sine(1.1e6, 2.0), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        add_lane_errors(b);
        SimAdcCodeModel model(b.fe, &b.adc);
        add_lane_skews(model);
        b.signals(c.spec);
        b.record(200000, 62, c.flow, 1);
        const SimCaptureSettings s = read_capture_settings(b.fpga, b.adc);
        const auto maker = std::make_shared<const SimPointMaker>(s, b.acq.signals(), model);
        const std::int64_t span = s.record_points(), at = 987654321;
        const auto d = static_cast<std::int64_t>(s.decimation);
        const std::int64_t origin = at - static_cast<std::int64_t>(s.trigger_index) * d;
        const std::int64_t page = 25000;
        struct Read {
            std::int64_t first, n;
        };
        std::vector<Read> reads;
        reads.push_back({span / 2, 999});  // ahead of what the first period holds: made on its own
        for (std::int64_t k = 0; k + page <= span; k += page)
            reads.push_back({k, page});
        reads.push_back({3 * page + 17, page});  // read again
        int differ = 0;
        for (const Read& r : reads) {
            std::vector<std::uint16_t> got(static_cast<std::size_t>(r.n));
            maker->points_strided(0, at, 0, span, r.first, 1, got.size(), got.data());
            for (std::int64_t i = 0; i < r.n; ++i) {
                const int want = maker->code(0, origin + (r.first + i) * d, origin);
                if (got[static_cast<std::size_t>(i)] != want && ++differ <= 5)
                    ADD_FAILURE() << "point " << r.first + i << ": " << got[static_cast<std::size_t>(i)]
                                  << ", its sample's code is " << want;
            }
        }
        EXPECT_EQ(differ, 0);
    }
}

// A record made as it is read draws the picture its stored copy draws, and reads the same.
TEST(SimAcquisitionBoard, AMadeRecordDrawsAndReadsAsItsStoredCopy) {
    struct Joined : Bench {
        SimScanFifo fifo{fpga};
        SimDisplayEngine display{fpga};
        Joined() { attach_acquisition_board(fpga, acq, fifo, display); }
    } b;
    b.signals(sine(1000, 2.0), wave(SignalKind::square, 1300, 1.5, 0.2, 0.0, 40));
    b.record(50000, 62, 1, 3);
    // CH1 and CH2 open, 50 points a column, vectors joining the columns.
    b.fpga.write(64, 3);
    for (std::uint16_t r : {152, 154, 296, 106})
        b.fpga.write(r, 0);
    b.fpga.write(162, 5 << 4);
    b.fpga.write(230, 10 << 4);
    b.fpga.write(110, 0);
    b.fpga.write(112, 998);
    b.fpga.write(206, 1);
    b.fpga.write(218, 2048);
    b.fpga.write(220, 2048);
    ASSERT_TRUE(b.acq.complete_acquisition());
    b.display.render();
    const std::vector<std::uint8_t> made = b.display.image();
    std::vector<float> made_lo[2], made_hi[2];
    for (int ch = 0; ch < 2; ++ch)
        b.display.column_extremes(ch, made_lo[ch], made_hi[ch]);

    const std::int64_t t = b.acq.last_capture().settings.trigger_index;
    std::vector<std::uint16_t> stored[2] = {b.acq.record(0), b.acq.record(1)};
    SimDisplayEngine copy(b.fpga);
    for (int ch = 0; ch < 2; ++ch)
        copy.set_record(ch, stored[ch], t);
    copy.render();
    EXPECT_TRUE(copy.image() == made);
    for (int ch = 0; ch < 2; ++ch) {
        std::vector<float> lo, hi;
        copy.column_extremes(ch, lo, hi);
        EXPECT_TRUE(lo == made_lo[ch] && hi == made_hi[ch]) << "CH" << ch + 1;
    }
    // The levels registers, worked out when read, are those of the stored points.
    std::int64_t sum = 0;
    for (std::uint16_t v : stored[0])
        sum += v;
    const auto n = static_cast<std::int64_t>(stored[0].size());
    EXPECT_EQ(b.fpga.read(4930), (2 * sum + n) / (2 * n));
    EXPECT_EQ(b.fpga.read(4934), *std::max_element(stored[0].begin(), stored[0].end()));
    EXPECT_EQ(b.fpga.read(5016), *std::min_element(stored[0].begin(), stored[0].end()));
}

// High-resolution and peak records look at several samples a point, worked out in runs too:
// each point must be the mean, or the pair's min / max, of the per-sample model's codes.
TEST(SimAcquisition, BlockRecordsMatchThePerSampleCodeModel) {
    const SignalSpec square = wave(SignalKind::square, 3000, 2.0, 0.0, 0.0, 30);
    SignalSpec noisy = sine(1000, 2.0);
    noisy.noise_rms_v = 0.02;
    const struct {
        const char* name;
        SignalSpec spec;
        std::uint16_t mode;
    } cases[] = {
        {"high resolution, sine", sine(1000, 2.0), 1},
        {"peak, sine", sine(1000, 2.0), 4},
        {"peak, square", square, 4},
        {"peak, noisy sine (sample by sample)", noisy, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        b.codes.set_lane_skews({0.0, 3e-12, -2e-12, 5e-12, 1e-12, -4e-12, 2e-12, 0.5e-12});
        b.signals(c.spec);
        b.record(3001, 61, 256, 1);
        b.fpga.write(80, c.mode);
        b.acq.set_block_budget(3001 * 7);  // 7 of each block's samples: neither all nor one
        ASSERT_TRUE(b.acq.complete_acquisition());
        const std::vector<std::uint16_t> rec = b.acq.record(0);
        ASSERT_EQ(rec.size(), 3001u);
        const SimCaptureInfo info = b.acq.last_capture();
        const auto d = static_cast<std::int64_t>(info.settings.decimation);
        ASSERT_GT(d, 7);
        const std::int64_t per_block = 7, spread = d / per_block;
        const std::int64_t sample_ps = std::max<std::int64_t>(1, std::llround(1e12 / info.settings.adc_rate));
        const SimBoardSignals signals = b.acq.signals();
        const SimAdcTransfer transfer = b.codes.transfer(0);
        const double m = signals.mean_volts(0);
        const std::int64_t t = info.settings.trigger_index;
        const std::int64_t origin = info.trigger_sample - t * d;
        auto model = [&](std::int64_t sample) {
            const std::int64_t lane = sample - origin;
            const double v = signals.volts(0, sample * sample_ps, transfer.lane_skew_s[static_cast<std::size_t>(((lane % 8) + 8) % 8)],
                                           static_cast<std::uint64_t>(sample));
            return SimAdcCodeModel::code(transfer, v - m, m, lane);
        };
        int differ = 0;
        for (std::int64_t i = 0; i < static_cast<std::int64_t>(rec.size()); ++i) {
            int want;
            if (c.mode == 1) {
                std::int64_t sum = 0;
                for (std::int64_t j = 0; j < per_block; ++j)
                    sum += model(info.trigger_sample + (i - t) * d + j * spread);
                want = static_cast<int>((2 * sum + per_block) / (2 * per_block));
            } else {
                const std::int64_t pair_first = i - (((i - t) % 2) + 2) % 2;
                int lo = 4095, hi = 0;
                for (std::int64_t j = 0; j < 2 * per_block; ++j) {
                    const int code = model(info.trigger_sample + (pair_first - t) * d + j * spread);
                    lo = std::min(lo, code);
                    hi = std::max(hi, code);
                }
                want = i == pair_first ? lo : hi;
            }
            if (rec[static_cast<std::size_t>(i)] != want && ++differ <= 5)
                ADD_FAILURE() << "point " << i << ": " << rec[static_cast<std::size_t>(i)] << ", the model gives " << want;
        }
        EXPECT_EQ(differ, 0);
    }
}

// Near a rounding boundary the level of a run decides nothing: the code is left to the
// sample's own level.
TEST(SimAdcCodeModel, RoundingALevelKnownWithinAGuard) {
    const struct {
        double level, guard;
        bool decided;
        int code;
    } cases[] = {
        {1000.2, 0.0, true, 1000},   {1000.5, 0.0, true, 1001},    {1000.7, 1e-6, true, 1001},
        {1000.5, 1e-6, false, 0},    {1000.4999999, 1e-6, false, 0}, {-3.0, 1e-6, true, 0},
        {0.4999, 1e-6, true, 0},     {0.5, 0.0, true, 1},          {4094.5, 1e-6, false, 0},
        {4094.6, 1e-6, true, 4095},  {1e9, 1e-3, true, 4095},      {1000.1, 0.3, false, 0},
        {std::nan(""), 0.0, false, 0},
    };
    for (const auto& c : cases) {
        int code = -1;
        EXPECT_EQ(SimAdcCodeModel::round_level(c.level, c.guard, &code), c.decided) << c.level << " " << c.guard;
        if (c.decided) {
            EXPECT_EQ(code, c.code) << c.level;
            if (c.guard == 0.0) {
                const double r = std::round(c.level);
                EXPECT_EQ(code, static_cast<int>(r < 0 ? 0 : (r > 4095 ? 4095 : r))) << "as code() rounds";
            }
        }
    }
}

} // namespace
