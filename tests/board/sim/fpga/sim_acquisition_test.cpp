// The simulated acquisition engine, driven through its registers as the firmware drives it:
// signals through the front end into codes, trigger and sweep, decimation modes, filter,
// control registers and the completion with its single interrupt.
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

SignalSpec sine(double hz, double vpp) {
    SignalSpec s;
    s.kind = SignalKind::sine;
    s.frequency_hz = hz;
    s.amplitude_v = vpp;
    return s;
}

TEST(SimAcquisition, SineThroughTheFrontEndLandsOnTheTriggerInTheRecord) {
    Bench b;
    b.signals(sine(1000, 2.0));
    b.record(1000, 62, 256, 50);  // 1250 samples a point: one period in the record
    ASSERT_TRUE(b.acq.complete_acquisition());

    const std::vector<std::uint16_t> rec = b.acq.record(0);
    ASSERT_EQ(rec.size(), 1000u);
    const auto [lo, hi] = std::minmax_element(rec.begin(), rec.end());
    EXPECT_NEAR(*lo, 1048, 3);
    EXPECT_NEAR(*hi, 3048, 3);
    EXPECT_NEAR(b.fpga.read(4934), 3048, 3);
    EXPECT_NEAR(b.fpga.read(5016), 1048, 3);
    EXPECT_NEAR(b.fpga.read(4930), 2048, 3);
    EXPECT_EQ(b.fpga.read(4908), 2);  // triggered
    EXPECT_NE(b.fpga.read(4912), 0);
    EXPECT_EQ(b.fpga.irqs_pending(), 1u);

    // The rising crossing of 2048 sits at index 62 x 8; the crossing lay a hair before it.
    const SimCaptureInfo info = b.acq.last_capture();
    EXPECT_EQ(info.settings.trigger_index, 496);
    EXPECT_EQ(info.settings.decimation, 1250u);
    EXPECT_TRUE(info.triggered);
    EXPECT_LT(rec[495], 2048);
    EXPECT_GE(rec[496], 2048);
    EXPECT_LE(rec[496], 2050);
    EXPECT_EQ(b.fpga.read(4992), 100);

    // The read path addresses the record from the trigger point.
    b.fpga.write(170, 0x0505);
    for (std::uint16_t r : {286, 288, 304})
        b.fpga.write(r, 0);
    b.fpga.write(174, 16);
    b.fpga.write(176, 0);
    b.fpga.write(776, 1);
    std::vector<std::uint8_t> bytes(4);
    ASSERT_EQ(b.fpga.bulk_request(4, 4), 0);
    ASSERT_EQ(b.fpga.bulk_fetch(bytes.data(), bytes.size()), 4);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, rec[496]);
    EXPECT_EQ(bytes[2] | bytes[3] << 8, rec[497]);
}

TEST(SimAcquisition, RateAndRoutingDecideWhatIsSampled) {
    Bench b;
    b.signals(sine(1000, 2.0), sine(1000, 1.0));
    b.record(1000, 62, 256, 50);
    b.fpga.write(50, 2);  // 312.5 MSa/s: the same decimation spans four periods
    // Route CH1 alone (the ADC bridge's channel mode 1, input code 2 = CH1).
    auto chip = [&](int reg, std::uint16_t v) {
        b.fpga.write(20, 0);
        b.fpga.write(24, v);
        b.fpga.write(26, static_cast<std::uint16_t>(0x8000 | reg));
        b.fpga.write(20, 1);
    };
    chip(0x31, 1);
    chip(0x3A, 0x0202);
    ASSERT_TRUE(b.acq.complete_acquisition());
    const std::vector<std::uint16_t> rec = b.acq.record(0);
    ASSERT_EQ(rec.size(), 1000u);
    int rising = 0;
    for (std::size_t i = 1; i < rec.size(); ++i)
        rising += rec[i - 1] < 2048 && rec[i] >= 2048;
    EXPECT_EQ(rising, 4);
    EXPECT_TRUE(b.acq.record(1).empty());
    // Two samples a clock word at this rate.
    EXPECT_EQ(b.acq.last_capture().settings.trigger_index, 124);
}

TEST(SimAcquisition, AcCouplingDropsTheSignalsDcPart) {
    struct Case {
        const char* name;
        bool channel_ac;
        bool trigger_ac;  // the comparator measures from the signal's mean
        int level;
    } cases[] = {
        {"DC", false, false, 3048},
        {"AC channel", true, false, 2048},
        {"AC trigger path on a DC channel", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool ac = c.channel_ac;
        Bench b;
        b.couple(ac);
        SignalSpec s = sine(1000, 2.0);
        s.offset_v = 1.0;
        b.signals(s);
        b.record(1000, 62, 256, 50);
        b.trigger(0, c.level);
        b.fpga.write(46, c.trigger_ac ? 0x1111 : 0);
        ASSERT_TRUE(b.acq.complete_acquisition());
        EXPECT_TRUE(b.acq.last_capture().triggered);
        const int centre = ac ? 2048 : 3048;
        EXPECT_NEAR(b.fpga.read(4930), centre, 3);
        EXPECT_NEAR(b.fpga.read(4934), centre + 1000, 3);
        EXPECT_NEAR(b.fpga.read(5016), centre - 1000, 3);
        EXPECT_NEAR(b.acq.record(0)[496], centre, 2);
    }
}

TEST(SimAcquisition, TheTriggerBlockDecidesSlopeAndHoldoff) {
    Bench b;
    b.signals(sine(1000, 2.0));
    b.record(1000, 62, 1, 1);
    b.fpga.write(16, 1);  // falling
    ASSERT_TRUE(b.acq.complete_acquisition());
    const auto rec = b.acq.record(0);
    EXPECT_GT(rec[495], 2048);
    EXPECT_LE(rec[496], 2048);
    const std::int64_t first = b.acq.last_capture().trigger_sample;

    // Back to back, the next falling crossing comes a period (1.25 M samples) later; a
    // 1.5 ms holdoff skips it.
    struct Case {
        std::uint32_t holdoff;  // 3.2 ns counts
        std::int64_t periods;
    } cases[] = {{0, 1}, {468750, 2}};
    std::int64_t prev = first;
    for (const Case& c : cases) {
        b.fpga.write(198, static_cast<std::uint16_t>(c.holdoff));
        b.fpga.write(200, static_cast<std::uint16_t>(c.holdoff >> 16));
        b.pulse(780, 1, 0);
        ASSERT_TRUE(b.acq.complete_acquisition());
        const std::int64_t at = b.acq.last_capture().trigger_sample;
        EXPECT_NEAR(static_cast<double>(at - prev), c.periods * 1250000.0, 2.0) << c.holdoff;
        prev = at;
    }
}

TEST(SimAcquisition, SweepModes) {
    struct Case {
        const char* name;
        std::uint16_t single, normal, force;
        int level;  // 4000: the signal never gets there
        bool completes;
        std::uint16_t bits;  // trig_state after the attempt
    } cases[] = {
        {"auto triggers", 0, 0, 0, 2048, true, 2},
        {"auto times out and captures anyway", 0, 0, 0, 4000, true, 1},
        {"normal without a crossing waits", 0, 1, 0, 4000, false, 4},
        {"normal with a crossing", 0, 1, 0, 2048, true, 2},
        {"forced captures at once", 0, 1, 1, 4000, true, 1},
        {"single without a crossing waits", 1, 0, 0, 4000, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        b.signals(sine(1000, 2.0));
        b.record(1000, 62, 1, 1);
        b.trigger(0, c.level);
        b.fpga.write(282, c.single);
        b.fpga.write(284, c.normal);
        b.fpga.write(250, c.force);
        EXPECT_EQ(b.acq.complete_acquisition(), c.completes);
        EXPECT_EQ(b.fpga.read(4908), c.bits);
        EXPECT_EQ(b.fpga.read(4912) != 0, c.completes);
        EXPECT_EQ(b.fpga.irqs_pending(), c.completes ? 1u : 0u);
    }
}

TEST(SimAcquisition, SingleSweepStopsAfterOneUntilTheResetReleases) {
    Bench b;
    b.signals(sine(1000, 2.0));
    b.record(1000, 62, 1, 1);
    b.fpga.write(282, 1);
    EXPECT_TRUE(b.acq.complete_acquisition());
    b.pulse(780, 1, 0);
    EXPECT_EQ(b.fpga.read(4912), 0);
    EXPECT_FALSE(b.acq.complete_acquisition());
    EXPECT_EQ(b.fpga.read(4908), 0);  // not armed: not waiting either
    b.pulse(2, 15, 0);
    EXPECT_TRUE(b.acq.complete_acquisition());
    EXPECT_EQ(b.acq.completions(), 2u);
    EXPECT_EQ(b.fpga.irqs_pending(), 2u);
}

TEST(SimAcquisition, ControlRegistersHoldFreezeRearmAndClear) {
    Bench b;
    b.signals(sine(1000, 2.0));
    b.record(1000, 62, 1, 1);

    b.fpga.write(142, 1);  // frozen while the firmware reads
    EXPECT_FALSE(b.acq.complete_acquisition());
    b.fpga.write(142, 0);
    EXPECT_TRUE(b.acq.complete_acquisition());
    const auto first = b.acq.record(0);

    // A completed record waits for the restart: nothing is overwritten, no interrupt.
    EXPECT_FALSE(b.acq.complete_acquisition());
    EXPECT_EQ(b.acq.record(0), first);
    b.pulse(780, 1, 0);
    EXPECT_EQ(b.fpga.read(4912), 0);
    EXPECT_EQ(b.fpga.read(4908), 4);
    EXPECT_TRUE(b.acq.complete_acquisition());

    // The reset holds capture and throws away what waited; its release starts afresh.
    b.fpga.write(2, 15);
    EXPECT_EQ(b.fpga.read(4912), 1);
    EXPECT_FALSE(b.acq.complete_acquisition());
    b.fpga.write(2, 0);
    EXPECT_EQ(b.fpga.read(4912), 0);
    EXPECT_TRUE(b.acq.complete_acquisition());

    // The clear pulse empties the records and the status.
    b.pulse(352, 0, 1);
    EXPECT_TRUE(b.acq.record(0).empty());
    EXPECT_EQ(b.fpga.read(4912), 0);
    EXPECT_EQ(b.fpga.read(4934), 2048);
    EXPECT_TRUE(b.acq.complete_acquisition());

    // One interrupt per completion, none for the refused attempts.
    EXPECT_EQ(b.acq.completions(), 4u);
    EXPECT_EQ(b.fpga.irqs_pending(), 4u);
}

// The program's settings pass (hold, new registers, release) while a capture waits for the
// generator's words: the capture runs with the registers after the pass, as its record is read
// as one of the new settings. It ran with the ones before and a screen of the old time base
// passed for the new one.
TEST(SimAcquisition, ASettingsPassDuringTheGeneratorWaitGivesTheNewSettings) {
    Bench b;
    b.signals(sine(1000, 2.0));
    b.record(1000, 62, 256, 50);
    int calls = 0;
    b.acq.set_generator_source([&b, &calls]() -> std::shared_ptr<const SimGeneratorOutput> {
        if (calls++ == 0) {
            b.fpga.write(2, 15);
            b.record(1000, 62, 1, 1);
            b.fpga.write(2, 0);
        }
        return nullptr;
    });
    ASSERT_TRUE(b.acq.complete_acquisition());
    EXPECT_EQ(b.acq.last_capture().settings.decimation, 1u);
    b.acq.set_generator_source(nullptr);
}

// A ramp of exactly one code per ADC sample through the trigger point: 2 Vpp triangle at
// 312.5 kHz rises 2000 codes in 2000 samples.
SignalSpec ramp() {
    SignalSpec s;
    s.kind = SignalKind::triangle;
    s.frequency_hz = 312500;
    s.amplitude_v = 2.0;
    return s;
}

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
        SCOPED_TRACE(c.name);
        Bench b;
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
// level and sampling time, the lanes taken in turn or one alone by the decimation.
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
        SCOPED_TRACE(c.name);
        Bench b;
        add_lane_errors(b);
        SimAdcCodeModel model(b.fe, &b.adc);
        add_lane_skews(model);
        b.signals(c.spec);
        b.record(60000, 62, c.flow, c.gap);
        const SimCaptureSettings s = read_capture_settings(b.fpga, b.adc);
        const SimPointMaker maker(s, b.acq.signals(), model);
        const std::int64_t span = s.record_points(), at = 987654321;
        std::vector<std::uint16_t> pts(static_cast<std::size_t>(span));
        maker.points(0, at, 0, span, 0, pts.size(), pts.data());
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

TEST(SimAcquisition, AveragingTakesTheMeanOfItsCaptures) {
    // 0 V with 20 mV of noise: 20 codes RMS a capture, a quarter of that over 16.
    auto rms_of = [](std::uint16_t mode) {
        Bench b;
        SignalSpec s;
        s.noise_rms_v = 0.02;
        b.signals(s);
        b.record(2000, 0, 1, 1);
        b.fpga.write(250, 1);  // the noise would trigger anywhere: capture at once
        b.fpga.write(80, mode);
        b.fpga.write(168, 16);
        EXPECT_TRUE(b.acq.complete_acquisition());
        EXPECT_EQ(b.fpga.irqs_pending(), 1u);
        const auto rec = b.acq.record(0);
        double sq = 0;
        for (std::uint16_t v : rec)
            sq += (v - 2048.0) * (v - 2048.0);
        return std::sqrt(sq / static_cast<double>(rec.size()));
    };
    const double single = rms_of(0);
    const double averaged = rms_of(2);
    EXPECT_NEAR(single, 20.0, 2.0);
    EXPECT_NEAR(averaged, 5.0, 1.0);
    // Seeded noise: the same capture twice.
    EXPECT_EQ(rms_of(2), averaged);
}

TEST(SimAcquisition, FilterTapsWidenTheRecordAndScaleTheWords) {
    Bench b;
    b.signals(ramp());
    b.record(50, 1, 32, 1);
    // A symmetric 117-tap filter: a triangle window.
    b.fpga.write(846, 1);
    for (int k = 0; k < 117; ++k)
        b.fpga.write(844, static_cast<std::uint16_t>(59 - std::abs(k - 58)));
    b.fpga.write(846, 0);
    EXPECT_EQ(b.acq.fir_taps().size(), 117u);
    b.fpga.write(838, 1);
    ASSERT_TRUE(b.acq.complete_acquisition());
    const auto rec = b.acq.record(0);
    ASSERT_EQ(rec.size(), 50u + 128u);
    const SimCaptureInfo info = b.acq.last_capture();
    EXPECT_EQ(info.settings.trigger_index, 64 + 8);
    // A symmetric filter keeps the ramp's shape, codes shifted left by 4; the record leads by
    // 59 points, where the firmware reads a filtered record's trigger point.
    EXPECT_EQ(rec[72 - 59], 2048 << 4);
    EXPECT_EQ(rec[73 - 59], 2058 << 4);
    // Levels stay 12-bit codes over the points between the margins.
    EXPECT_EQ(b.fpga.read(5016), 2048 - 80);
    EXPECT_EQ(b.fpga.read(4934), 2048 + 410);
}

TEST(SimAcquisition, DelayedTriggerLiesBeforeTheRecord) {
    Bench b;
    b.signals(ramp());
    b.record(50, 0, 32, 1);
    // 40 points before the record starts (negative pre-trigger depth, with a delay count).
    const std::uint64_t pre = static_cast<std::uint64_t>(-40) & 0xFFFFFFFFFFFFull;
    b.fpga.write(190, static_cast<std::uint16_t>(pre));
    b.fpga.write(192, static_cast<std::uint16_t>(pre >> 16));
    b.fpga.write(300, static_cast<std::uint16_t>(pre >> 32));
    b.fpga.write(194, 0xFFC0);
    b.fpga.write(196, 0xFFFF);
    b.fpga.write(302, 0xFFFF);
    ASSERT_TRUE(b.acq.complete_acquisition());
    EXPECT_EQ(b.acq.last_capture().settings.trigger_index, -40);
    EXPECT_EQ(b.acq.record(0)[0], 2048 + 400);
}

// A record deeper than the model stores is kept as every thin-th point from the trigger; read
// point by point it is whole from its first point to its last, wherever the trigger lies
// between two stored points (here 50M points, stored every 6th, the trigger at 25M).
TEST(SimAcquisition, AThinnedDeepRecordReadsWholeFromItsFirstPointToItsLast) {
    Bench b;
    b.signals(sine(1000, 2.0));
    constexpr std::int64_t kDepth = 50000000, kTrigger = 25000000;
    b.record(static_cast<std::uint32_t>(kDepth), 0, 1, 1);
    const std::uint64_t pre_words = kTrigger / 8;  // clock words of 8 points at 1.25 GSa/s
    b.fpga.write(190, static_cast<std::uint16_t>(pre_words));
    b.fpga.write(192, static_cast<std::uint16_t>(pre_words >> 16));
    ASSERT_TRUE(b.acq.complete_acquisition());
    ASSERT_GT(b.acq.last_capture().settings.thin, 1u);
    ASSERT_NE(kTrigger % b.acq.last_capture().settings.thin, 0) << "the trigger between two stored points";
    // The read path addresses the record from the trigger point, every point (step 1).
    auto read_from = [&](std::int64_t point, std::size_t n) {
        const std::uint64_t off = static_cast<std::uint64_t>(point - kTrigger) & 0xFFFFFFFFFFFFull;
        b.fpga.write(776, 0);
        b.fpga.write(170, 0x0505);
        b.fpga.write(286, static_cast<std::uint16_t>(off));
        b.fpga.write(288, static_cast<std::uint16_t>(off >> 16));
        b.fpga.write(304, static_cast<std::uint16_t>(off >> 32));
        b.fpga.write(174, 16);
        b.fpga.write(176, 0);
        b.fpga.write(776, 1);
        std::vector<std::uint8_t> bytes(2 * n);
        EXPECT_EQ(b.fpga.bulk_request(static_cast<std::uint32_t>(bytes.size()), static_cast<std::uint32_t>(bytes.size())), 0);
        EXPECT_EQ(b.fpga.bulk_fetch(bytes.data(), bytes.size()), static_cast<int>(bytes.size()));
        std::vector<int> codes(n);
        for (std::size_t k = 0; k < n; ++k)
            codes[k] = bytes[2 * k] | bytes[2 * k + 1] << 8;
        return codes;
    };
    for (const std::int64_t first : {std::int64_t{0}, kDepth - 16}) {
        for (int c : read_from(first, 16)) {
            EXPECT_GE(c, 1000) << "from point " << first;
            EXPECT_LE(c, 3100) << "from point " << first;
        }
    }
}

TEST(SimAcquisition, RealTimePacingKeepsRecordTimeAndTheFloorApart) {
    constexpr std::int64_t floor_ms = osc::sim::SimAcquisition::kMinPeriodMs;
    osc::ScopedFakeClock clock;
    Bench b;
    b.signals(sine(1000, 2.0));
    b.record(1000, 62, 1, 1);  // 0.8 us a record: the floor rules
    b.acq.start_realtime();
    b.fpga.step();
    EXPECT_EQ(b.acq.completions(), 1u);
    b.pulse(780, 1, 0);
    b.fpga.step();
    clock->advance_ms(floor_ms - 1);
    b.fpga.step();
    EXPECT_EQ(b.acq.completions(), 1u);
    clock->advance_ms(1);
    b.fpga.step();
    EXPECT_EQ(b.acq.completions(), 2u);

    static_assert(floor_ms < 40, "the long record below must outlast the floor");
    b.record(1000, 62, 256, 2000);  // 50000 samples a point: 40 ms a record
    b.pulse(780, 1, 0);
    clock->advance_ms(floor_ms);
    b.fpga.step();
    EXPECT_EQ(b.acq.completions(), 3u);
    b.pulse(780, 1, 0);
    clock->advance_ms(39);
    b.fpga.step();
    EXPECT_EQ(b.acq.completions(), 3u);
    clock->advance_ms(1);
    b.fpga.step();
    EXPECT_EQ(b.acq.completions(), 4u);
    EXPECT_EQ(b.fpga.irqs_pending(), 4u);

    // A faster time base re-armed right after a slow record does not wait out the slow one's
    // record time: its capture comes after the floor.
    b.record(1000, 62, 1, 1);
    b.pulse(780, 1, 0);
    clock->advance_ms(floor_ms);
    b.fpga.step();
    EXPECT_EQ(b.acq.completions(), 5u);
}

// Captures that record nothing (no channel open) keep only the trigger status current: they
// come kIdlePeriodMs apart, and at the usual floor again once a channel opens.
TEST(SimAcquisition, RealTimePacingSlowsWhileNothingIsRecorded) {
    constexpr std::int64_t idle_ms = osc::sim::SimAcquisition::kIdlePeriodMs;
    constexpr std::int64_t floor_ms = osc::sim::SimAcquisition::kMinPeriodMs;
    osc::ScopedFakeClock clock;
    Bench b;
    b.signals(sine(1000, 2.0));
    b.record(1000, 62, 1, 1);
    b.acq.set_records_for_open_channels_only(true);
    b.acq.start_realtime();
    b.fpga.step();
    EXPECT_EQ(b.acq.completions(), 1u);
    b.pulse(780, 1, 0);
    clock->advance_ms(idle_ms - 1);
    b.fpga.step();
    EXPECT_EQ(b.acq.completions(), 1u);
    clock->advance_ms(1);
    b.fpga.step();
    EXPECT_EQ(b.acq.completions(), 2u);
    b.fpga.write(64, 1);  // CH1 opens
    b.pulse(780, 1, 0);
    clock->advance_ms(idle_ms);
    b.fpga.step();
    EXPECT_EQ(b.acq.completions(), 3u);
    b.pulse(780, 1, 0);
    clock->advance_ms(floor_ms);
    b.fpga.step();
    EXPECT_EQ(b.acq.completions(), 4u);
}

TEST(SimAcquisition, WithOpenChannelsOnlyAClosedChannelGetsNoRecord) {
    Bench b;
    b.signals(sine(1000, 2.0), SignalSpec{});
    b.record(1000, 62, 1, 1);
    b.acq.set_records_for_open_channels_only(true);
    b.fpga.write(64, 0b0101);  // CH1 and CH3 open
    ASSERT_TRUE(b.acq.complete_acquisition());
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ(b.acq.record(ch).empty(), ch == 1 || ch == 3) << "channel " << ch;
    // The trigger still runs on the signal: the completion reports it.
    EXPECT_TRUE(b.acq.last_capture().triggered);
    b.acq.set_records_for_open_channels_only(false);
    b.pulse(780, 1, 0);
    ASSERT_TRUE(b.acq.complete_acquisition());
    EXPECT_EQ(b.acq.record(1).size(), b.acq.record(0).size());
}

TEST(SimBoardSignals, FileOverridesDefaultsAndRejectsBadEntries) {
    struct Case {
        const char* name;
        const char* json;
        bool ok;
        SignalKind ch1;
        double ch1_amplitude;
        SignalKind ch2;
    } cases[] = {
        {"defaults stay", "{}", true, SignalKind::sine, 2.0, SignalKind::square},
        {"one channel changed", R"({"channels":{"CH1":{"type":"triangle","amplitude":1.5}}})", true,
         SignalKind::triangle, 1.5, SignalKind::square},
        {"other sections ignored", R"({"digital":{"D0":"uart"},"channels":{"CH2":{"type":"dc"}}})", true,
         SignalKind::sine, 2.0, SignalKind::dc},
        {"unknown type keeps the channel", R"({"channels":{"CH1":{"type":"saw","amplitude":9}}})", false,
         SignalKind::sine, 2.0, SignalKind::square},
        {"negative amplitude", R"({"channels":{"CH1":{"amplitude":-1}}})", false, SignalKind::sine, 2.0,
         SignalKind::square},
        {"zero frequency", R"({"channels":{"CH2":{"frequency":0}}})", false, SignalKind::sine, 2.0,
         SignalKind::square},
        {"not JSON", "{channels", false, SignalKind::sine, 2.0, SignalKind::square},
        {"unknown channel", R"({"channels":{"CH9":{}}})", false, SignalKind::sine, 2.0, SignalKind::square},
        {"wired to the generator", R"({"channels":{"CH2":{"type":"G2","impedance":50}}})", true, SignalKind::sine,
         2.0, SignalKind::generator},
        {"input resistance must be positive", R"({"channels":{"CH2":{"type":"G1","impedance":0}}})", false,
         SignalKind::sine, 2.0, SignalKind::square},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimBoardSignals s;
        EXPECT_EQ(s.parse(c.json), c.ok);
        EXPECT_EQ(s.errors().empty(), c.ok);
        EXPECT_EQ(s.channel(0).kind, c.ch1);
        EXPECT_EQ(s.channel(0).amplitude_v, c.ch1_amplitude);
        EXPECT_EQ(s.channel(1).kind, c.ch2);
    }
}

// A stand-in generator output: 1 V on G1, 2 V on G2.
struct FixedGenerator : SimGeneratorOutput {
    double volts(int g, std::int64_t) const override { return g == 0 ? 1.0 : 2.0; }
    double mean_volts(int g) const override { return g == 0 ? 1.0 : 2.0; }
};

// A run of samples worked out together gives each sample's volts() to the last bit: a
// generator channel's path through the device under test is worked out once for the run.
TEST(SimBoardSignals, ARunOfSamplesIsEachSamplesOwnValue) {
    struct SineGenerator : SimGeneratorOutput {
        double volts(int g, std::int64_t t_ps) const override {
            return 0.3 + (g + 1) * std::sin(2 * 3.14159265358979 * 12345.0 * static_cast<double>(t_ps) * 1e-12);
        }
        double mean_volts(int) const override { return 0.3; }
        double frequency(int) const override { return 12345.0; }
    };
    SimBoardSignals s;
    ASSERT_TRUE(s.parse(R"({"seed": 7, "channels": {
        "CH1": {"type": "G1", "noise": 0.02},
        "CH2": {"type": "G2", "impedance": 50, "dut": {"filter": "lowpass", "fc": 5000}},
        "CH3": {"type": "G1", "dut": {"filter": "highpass", "fc": 20000}},
        "CH4": {"type": "sine", "frequency": 1000, "amplitude": 2, "harmonics": [[3, 0.5]], "noise": 0.01}}})"));
    const std::array<double, 8> skews = {0.0, 3e-12, -2e-12, 5e-12, 1e-12, -4e-12, 2e-12, 0.5e-12};
    for (const bool wired : {false, true}) {
        if (wired)
            s.set_generator(std::make_shared<SineGenerator>());
        for (int ch = 0; ch < 4; ++ch) {
            SCOPED_TRACE(::testing::Message() << "CH" << ch + 1 << (wired ? ", generator on" : ", no generator"));
            constexpr std::size_t kN = 3000;
            const std::int64_t sample0 = 123456789, step = 3, lane0 = 5, sample_ps = 800;
            std::vector<double> run(kN);
            s.volts_run(ch, sample0, step, lane0, sample_ps, skews, kN, run.data());
            for (std::size_t k = 0; k < kN; ++k) {
                const std::int64_t sample = sample0 + static_cast<std::int64_t>(k) * step;
                const double want = s.volts(ch, sample * sample_ps, skews[static_cast<std::size_t>((lane0 + 3 * k) % 8)],
                                            static_cast<std::uint64_t>(sample));
                ASSERT_EQ(run[k], want) << "sample " << k;
            }
        }
    }
}

TEST(SimBoardSignals, GeneratorChannelsSeeTheSourceDividedByTheirInput) {
    SimBoardSignals s;
    ASSERT_TRUE(s.parse(R"({"channels":{"CH1":{"type":"G1"},"CH2":{"type":"G2","impedance":50}},
                            "generator":{"source_impedance":50}})"));
    EXPECT_EQ(s.channel(1).generator, 1);
    EXPECT_EQ(s.clean_volts(0, 0, 0), 0.0) << "no generator: the wired channel reads 0 V";
    s.set_generator(std::make_shared<FixedGenerator>());
    EXPECT_NEAR(s.clean_volts(0, 0, 0), 1.0, 1e-4);
    EXPECT_DOUBLE_EQ(s.clean_volts(1, 0, 0), 1.0) << "50 ohm into 50 ohm halves it";
    EXPECT_DOUBLE_EQ(s.mean_volts(1), 1.0);
    EXPECT_FALSE(s.parse(R"({"generator":{"source_impedance":-1}})"));
}

TEST(SimBoardSignals, ASineCarriesItsHarmonicsAndBadListsAreRejected) {
    SimBoardSignals s;
    ASSERT_TRUE(s.parse(R"({"channels":{"CH2":{"type":"sine","frequency":50,"amplitude":2.0,
                                               "harmonics":[[3,0.6],[5,0.3]]}}})"));
    // A quarter and a tenth of the 50 Hz period: each term's sine at its own order.
    const double pi = 3.14159265358979323846;
    for (const double t : {0.005, 0.002, 0.0137}) {
        const double want = std::sin(2 * pi * 50 * t) + 0.3 * std::sin(2 * pi * 150 * t) + 0.15 * std::sin(2 * pi * 250 * t);
        EXPECT_NEAR(s.clean_volts(1, 0, t), want, 1e-9) << t;
    }
    EXPECT_NEAR(s.mean_volts(1), 0.0, 1e-12);
    for (const char* bad : {R"("harmonics":[[0,1]])", R"("harmonics":[[3,-1]])", R"("harmonics":[[2.5,1]])",
                            R"("harmonics":[3,1])", R"("harmonics":"3")"}) {
        EXPECT_FALSE(s.parse(std::string(R"({"channels":{"CH2":{)") + bad + "}}}")) << bad;
        EXPECT_EQ(s.channel(1).harmonics.size(), 2u) << "the channel keeps what it had";
    }
    ASSERT_TRUE(s.parse(R"({"channels":{"CH2":{"harmonics":[]}}})"));
    EXPECT_NEAR(s.clean_volts(1, 0, 0.002), std::sin(2 * pi * 50 * 0.002), 1e-12);
}

TEST(SimBoardSignals, LoadsFromTheRootAndShapesTheSignals) {
    osc::test::TempRoot root;
    SimBoardSignals missing;
    EXPECT_TRUE(missing.load());
    EXPECT_EQ(missing.channel(0).kind, SignalKind::sine);

    root.write("/sim/board.json", R"({"seed":7,"channels":{
        "CH1":{"type":"pulse","frequency":1000,"amplitude":2,"offset":0.5},
        "CH2":{"type":"square","frequency":1000,"amplitude":2,"duty":25},
        "CH3":{"type":"noise","amplitude":0.1},
        "CH4":{"type":"sine","frequency":250,"amplitude":4,"phase":90}}})");
    SimBoardSignals s;
    ASSERT_TRUE(s.load());
    EXPECT_EQ(s.seed(), 7u);
    // Pulse: 10 % high by default, resting on its offset.
    EXPECT_DOUBLE_EQ(s.clean_volts(0, 50'000'000, 0), 2.5);
    EXPECT_DOUBLE_EQ(s.clean_volts(0, 500'000'000, 0), 0.5);
    EXPECT_NEAR(s.mean_volts(0), 0.7, 1e-12);
    EXPECT_DOUBLE_EQ(s.clean_volts(1, 300'000'000, 0), -1.0);
    EXPECT_DOUBLE_EQ(s.mean_volts(1), -0.5);
    EXPECT_NEAR(s.clean_volts(3, 0, 0), 2.0, 1e-12);
    // The time line keeps its precision far from the origin: an hour on, same phase.
    EXPECT_NEAR(s.clean_volts(3, 3'600'000'000'000'000, 1e-3), s.clean_volts(3, 0, 1e-3), 1e-9);
    // Noise is a function of the sample, not of the order it is drawn in.
    EXPECT_EQ(s.volts(2, 0, 0, 12345), s.volts(2, 0, 0, 12345));
    EXPECT_NE(s.volts(2, 0, 0, 12345), s.volts(2, 0, 0, 12346));
    double sq = 0;
    for (std::uint64_t k = 0; k < 20000; ++k)
        sq += s.volts(2, 0, 0, k) * s.volts(2, 0, 0, k);
    EXPECT_NEAR(std::sqrt(sq / 20000), 0.1, 0.005);
}

TEST(SimBoardSignals, TheShippedBoardFileIsTheBuiltInDefault) {
    std::ifstream in(BOARD_FILE);
    ASSERT_TRUE(in) << BOARD_FILE;
    std::ostringstream text;
    text << in.rdbuf();
    SimBoardSignals shipped;
    ASSERT_TRUE(shipped.parse(text.str()));
    const SimBoardSignals builtin;
    for (int ch = 0; ch < 4; ++ch) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(shipped.channel(ch).kind, builtin.channel(ch).kind);
        EXPECT_EQ(shipped.channel(ch).amplitude_v, builtin.channel(ch).amplitude_v);
        EXPECT_EQ(shipped.channel(ch).frequency_hz, builtin.channel(ch).frequency_hz);
    }
}

TEST(SimAcquisition, TheProgramsEngineTakesTheRootsBoardFile) {
    osc::test::TempRoot root;
    root.write("/sim/board.json", R"({"channels":{"CH1":{"type":"dc","offset":0.25}}})");
    SimAcquisition& acq = sim_acquisition();
    EXPECT_EQ(&acq, &sim_acquisition());
    EXPECT_EQ(acq.signals().channel(0).kind, SignalKind::dc);
    EXPECT_EQ(acq.signals().channel(0).offset_v, 0.25);
    EXPECT_EQ(acq.signals().channel(1).kind, SignalKind::square);
}

} // namespace

namespace {

// The board's joins: engine, display engine and scan FIFOs on one FPGA.
struct JoinedBench : Bench {
    SimScanFifo fifo{fpga};
    SimDisplayEngine display{fpga};
    JoinedBench() { attach_acquisition_board(fpga, acq, fifo, display); }
};

} // namespace

TEST(SimAcquisitionBoard, EachCaptureReachesTheDisplayEngine) {
    JoinedBench b;
    b.signals(sine(1000, 2.0));
    b.record(1000, 62, 256, 50);  // one period in the record, trigger at 496
    // The drawing window: one point per column from the trigger point, CH1 open.
    b.fpga.write(64, 1);
    for (std::uint16_t r : {152, 154, 296, 106})
        b.fpga.write(r, 0);
    b.fpga.write(162, 16);
    b.fpga.write(230, 16);
    b.fpga.write(110, 0);
    b.fpga.write(112, 998);
    b.fpga.write(218, 2048);
    ASSERT_TRUE(b.acq.complete_acquisition());
    b.display.render();

    const std::vector<std::uint16_t> rec = b.acq.record(0);
    const std::vector<std::uint8_t> img = b.display.image();
    int checked = 0;
    for (int col = 0; col < 500; col += 25) {
        const double code = rec[static_cast<std::size_t>(496 + col)];
        const int want = 100 + static_cast<int>(std::floor((2048.0 - code) / 20.0));
        int hit = -1;
        for (int row = 0; row < 200 && hit < 0; ++row)
            if (img[static_cast<std::size_t>(row) * 1000 + static_cast<std::size_t>(col)])
                hit = row;
        if (want < 0 || want >= 200)
            continue;
        EXPECT_NEAR(hit, want, 1) << "column " << col;
        ++checked;
    }
    EXPECT_GE(checked, 10);
}

TEST(SimAcquisitionBoard, SystemResetReachesTheEngineAndTheScanFifos) {
    osc::ScopedFakeClock clock;
    JoinedBench b;
    b.signals(sine(1000, 2.0));
    b.fpga.write(68, 1);
    b.fpga.write(70, static_cast<std::uint16_t>(std::lround(b.acq.adc_rate() / 100000.0)));  // 100 kSa/s
    b.fpga.write(72, 0);
    b.fpga.write(104, 1);  // roll
    b.fpga.step();
    clock->advance_ms(2);
    b.fpga.step();
    EXPECT_NEAR(static_cast<double>(b.fifo.waiting()), 200, 2);

    // The FIFOs sample the engine's signal through the front end: two periods of the sine,
    // 2 V peak to peak at 500 mV/div around mid-scale.
    b.fpga.write(1392, 200);
    b.fpga.write(1394, 0);
    b.fpga.write(1388, 1);
    b.fpga.write(1388, 0);
    b.fpga.write(170, 0x0101);
    std::vector<std::uint8_t> bytes(400);
    ASSERT_EQ(b.fpga.bulk_request(400, 400), 0);
    ASSERT_EQ(b.fpga.bulk_fetch(bytes.data(), bytes.size()), 400);
    int lo = 4096, hi = 0;
    for (std::size_t k = 0; k < 200; ++k) {
        const int w = bytes[2 * k] | bytes[2 * k + 1] << 8;
        lo = std::min(lo, w);
        hi = std::max(hi, w);
    }
    EXPECT_NEAR(lo, 1048, 4);
    EXPECT_NEAR(hi, 3048, 4);

    // Both parts see the hold and its release.
    clock->advance_ms(1);
    b.fpga.step();
    EXPECT_GT(b.fifo.waiting(), 0u);
    EXPECT_TRUE(b.acq.can_capture());
    b.fpga.write(2, 13);
    EXPECT_FALSE(b.acq.can_capture());
    EXPECT_EQ(b.fifo.waiting(), 0u);
    b.fpga.write(2, 0);
    EXPECT_TRUE(b.acq.can_capture());
    EXPECT_EQ(b.fifo.sampled(), 0u);  // the sweep starts again at time 0

    // The FIFOs sit behind the acquisition's decimation (flow code 74 x deep_gap 76/78).
    b.fpga.write(76, 4);
    b.fpga.step();
    EXPECT_NEAR(b.fifo.fifo_rate(), 25000, 1);
}
