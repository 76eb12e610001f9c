// The simulated acquisition engine, driven through its registers as the firmware drives it:
// signals through the front end into codes, trigger and sweep, averaging, filter, pacing,
// control registers, the completion with its single interrupt and the board's joins.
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
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using namespace osc::sim;

using Bench = osc::test::SimScopeBench;

using osc::test::ramp;
using osc::test::sine;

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

// The depth register asks for the depth and a margin: a window that starts a point late (as the
// firmware reads in the ADC's modes other than one channel at the full rate) or takes the read's
// slack reads the signal after the record's last point, never filler, in every acquisition mode
// that keeps no filter border.
TEST(SimAcquisition, AReadPastTheRecordsEndReadsTheSignalTheMemoryHeldAfterIt) {
    const struct {
        const char* name;
        std::uint16_t mode;
    } modes[] = {{"sample", 0}, {"high resolution", 1}, {"average", 2}, {"peak", 4}};
    for (const auto& c : modes) {
        SCOPED_TRACE(c.name);
        Bench b;
        b.signals(sine(1000, 2.0));
        b.record(1000, 62, 256, 50);
        b.fpga.write(80, c.mode);
        ASSERT_TRUE(b.acq.complete_acquisition());
        const std::vector<std::uint16_t> rec = b.acq.record(0);
        ASSERT_EQ(rec.size(), 1000u);
        const std::int64_t t = b.acq.last_capture().settings.trigger_index;
        // From the record's last point on: it, then 64 words the record has no point for.
        const std::uint64_t offset = static_cast<std::uint64_t>(999 - t);
        b.fpga.write(170, 0x0505);
        b.fpga.write(286, static_cast<std::uint16_t>(offset));
        b.fpga.write(288, static_cast<std::uint16_t>(offset >> 16));
        b.fpga.write(304, static_cast<std::uint16_t>(offset >> 32));
        b.fpga.write(174, 16);
        b.fpga.write(176, 0);
        b.fpga.write(776, 1);
        std::vector<std::uint8_t> bytes(130);
        ASSERT_EQ(b.fpga.bulk_request(130, 130), 0);
        ASSERT_EQ(b.fpga.bulk_fetch(bytes.data(), bytes.size()), 130);
        EXPECT_EQ(bytes[0] | bytes[1] << 8, rec[999]);
        // One period over the record: the points after it lie on the sine's codes (filler is 0).
        const auto [lo, hi] = std::minmax_element(rec.begin(), rec.end());
        for (std::size_t k = 1; k < 65; ++k) {
            const int w = bytes[2 * k] | bytes[2 * k + 1] << 8;
            EXPECT_GE(w, *lo - 20) << "word " << k;
            EXPECT_LE(w, *hi + 20) << "word " << k;
        }
    }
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

// An edge trigger on a wave the board knows is found from the wave's shape, passing over the
// stretches that cannot fire it; a zone that never objects makes the trigger block look at
// every sample instead. Both must fire on the same sample, at the same fine position, capture
// after capture: levels in the swing, near its top with a hysteresis wider than the wave's
// last swing above it, outside the swing (no trigger), each slope, the AC path, lanes of their
// own, and waves whose shape tells nothing (noise, many periods to a search block).
TEST(SimAcquisition, AnEdgeFoundFromTheWaveIsTheOneTheTriggerBlockFinds) {
    SignalSpec noisy = sine(1000, 2.0);
    noisy.noise_rms_v = 0.02;
    auto wave = [](SignalKind kind, double hz, double vpp, double offset, double duty) {
        SignalSpec s = sine(hz, vpp);
        s.kind = kind;
        s.offset_v = offset;
        s.duty_pct = duty;
        s.phase_deg = 37.0;
        return s;
    };
    const struct {
        const char* name;
        SignalSpec spec;
        int level;               // comparator word
        std::uint16_t slope;     // 0 rising, 1 falling, 2 either
        std::uint16_t gate;      // hysteresis in codes
        bool ac;
        bool fires;
    } cases[] = {
        {"sine, rising at mid scale", sine(1000, 2.0), 2048, 0, 0, false, true},
        {"sine, falling", sine(1000, 2.0), 2300, 1, 0, false, true},
        {"sine, either", sine(1000, 2.0), 1800, 2, 0, false, true},
        {"sine, near its top with a wide hysteresis", sine(1000, 2.0), 2990, 0, 900, false, true},
        {"sine, falling near its bottom with a wide hysteresis", sine(1000, 2.0), 1110, 1, 900, false, true},
        {"sine, above its swing", sine(1000, 2.0), 3300, 2, 0, false, false},
        {"slow sine, rising", sine(37, 1.6), 2100, 0, 40, false, true},
        {"sine on the AC path", wave(SignalKind::sine, 1000, 2.0, 0.4, 50), 200, 0, 10, true, true},
        {"square, 25 % duty", wave(SignalKind::square, 3000, 2.0, -0.2, 25), 2000, 0, 0, false, true},
        {"square, falling on its top code", wave(SignalKind::square, 3000, 2.0, 0.0, 25), 2548, 1, 0, false, true},
        {"triangle, either", wave(SignalKind::triangle, 7000, 2.2, 0.1, 50), 2500, 2, 20, false, true},
        {"dc on the level", wave(SignalKind::dc, 1000, 0.0, 0.0, 50), 2048, 0, 0, false, false},
        {"fast sine", wave(SignalKind::sine, 1.1e6, 1.0, 0.0, 50), 2100, 0, 5, false, true},
        {"sine with noise", noisy, 2048, 0, 30, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::array<std::int64_t, 3>> seen[2];
        for (int zone = 0; zone < 2; ++zone) {
            Bench b;
            SimAdcErrors e;
            e.on = true;
            e.gain = {1.0, 0.995, 1.004, 0.99, 1.01, 1.0, 0.998, 1.002};
            e.offset = {0.0, 1.3, -2.1, 0.4, 3.2, -0.7, 0.0, 1.1};
            b.adc.set_errors(e);
            b.codes.set_lane_skews({0.0, 3e-12, -2e-12, 5e-12, 1e-12, -4e-12, 2e-12, 0.5e-12});
            b.signals(c.spec);
            b.record(1000, 62, 1, 1);
            b.trigger(0, c.level);
            b.fpga.write(SimTriggerReg::kEdge, c.slope);
            b.fpga.write(SimTriggerReg::kGateWidth[0], c.gate);
            b.fpga.write(SimTriggerReg::kCouplingRoute, c.ac ? 0x1111 : 0);
            if (zone) {
                // Zone 1 on CH1 that the signal must stay out of, over no code at all.
                b.fpga.write(SimTriggerReg::kRectXSize[0], 100);
                b.fpga.write(SimTriggerReg::kRectYMin[0], 4095);
                b.fpga.write(SimTriggerReg::kRectYMax[0], 0);
                b.fpga.write(SimTriggerReg::kRectType, 0);
                b.fpga.write(SimTriggerReg::kRectEnable, 1);
            }
            for (int k = 0; k < 3; ++k) {
                b.pulse(780, 1, 0);
                ASSERT_TRUE(b.acq.complete_acquisition());
                const SimCaptureInfo info = b.acq.last_capture();
                seen[zone].push_back({info.triggered ? 1 : 0, info.trigger_sample, info.fine_position});
            }
        }
        EXPECT_EQ(seen[0], seen[1]);
        for (const auto& capture : seen[0])
            EXPECT_EQ(capture[0] == 1, c.fires);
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

// The force key writes 3 and then 2: one capture is forced, and the sweep waits for its trigger
// again after it. Held at 1 the bit forces every capture until it is cleared.
TEST(SimAcquisition, AForcePulseForcesOneCaptureAndABitHeldForcesThemAll) {
    struct Case {
        const char* name;
        std::vector<std::uint16_t> writes;
        std::uint16_t normal;
        int level;  // 4000: the signal never gets there
        bool second_completes;
        std::uint16_t second_bits;
    } cases[] = {
        {"auto after a pulse triggers again", {3, 2}, 0, 2048, true, 2},
        {"normal after a pulse waits again", {3, 2}, 1, 4000, false, 4},
        {"normal with the bit held stays forced", {1}, 1, 4000, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        b.signals(sine(1000, 2.0));
        b.record(1000, 62, 1, 1);
        b.trigger(0, c.level);
        b.fpga.write(284, c.normal);
        for (std::uint16_t v : c.writes)
            b.fpga.write(250, v);
        EXPECT_TRUE(b.acq.complete_acquisition());
        EXPECT_EQ(b.fpga.read(4908), 1) << "the first capture is forced";
        b.pulse(780, 1, 0);
        EXPECT_EQ(b.acq.complete_acquisition(), c.second_completes);
        EXPECT_EQ(b.fpga.read(4908), c.second_bits);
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
