#include "tests/plugins/pass_fail/pass_fail_rig.h"
#include "tests/support/test_hooks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using R = PassFailRig;
namespace reg = pass_fail_reg;

int count_writes(const R& r, std::uint16_t reg_no) {
    int n = 0;
    for (const auto& w : r.writes)
        n += w.first == reg_no;
    return n;
}

TEST(PassFailRegisters, ConfigurationEncodings) {
    R r;
    r.c().apply_operation(1, true);
    EXPECT_EQ(r.c().template_length(), 1000);
    EXPECT_EQ(r.last(reg::start), 4);
    EXPECT_EQ(r.last(reg::length), 992);

    r.c().set_pulse_width(312.5f);
    EXPECT_EQ(r.last(reg::pulse_width_low), 313);
    EXPECT_EQ(r.last(reg::pulse_width_high), 0);
    r.c().set_pulse_width(234374992.0f);
    EXPECT_EQ(r.last(reg::pulse_width_low), 0x4750);
    EXPECT_EQ(r.last(reg::pulse_width_high), 0x0DF8);

    r.c().set_pulse_polarity(1);
    r.c().set_aux_output(1);
    EXPECT_EQ(r.last(reg::pulse_polarity), 3);
    r.c().set_aux_output(0);
    EXPECT_EQ(r.last(reg::pulse_polarity), 2);

    r.c().set_stop_type(1);
    r.c().set_stop_condition(1);
    EXPECT_EQ(r.last(reg::stop_config), 3);
    r.c().set_threshold(60000);
    EXPECT_EQ(r.last(reg::threshold), 60000);
}

TEST(PassFailRegisters, PollBeepsOnTheSelectedEventOnly) {
    R r;
    std::uint32_t pass = 0, fail = 0;
    osc::test::TestHooks fakes;
    fakes.install(pass_fail_env().read_reg, [&](std::uint16_t a) -> std::uint16_t {
        switch (a) {
        case reg::pass_low: return pass & 0xFFFF;
        case reg::pass_high: return pass >> 16;
        case reg::fail_low: return fail & 0xFFFF;
        case reg::fail_high: return fail >> 16;
        default: return 0;
        }
    });
    r.c().set_output_condition(1);  // PASS
    fail = 3;
    r.c().poll_results();
    EXPECT_EQ(r.beeps, 0);
    pass = 2;
    r.c().poll_results();
    EXPECT_EQ(r.beeps, 1);
    r.c().poll_results();
    EXPECT_EQ(r.beeps, 1);

    // Two saturated counters: the total stays at the all-ones count instead of wrapping.
    pass = fail = 0xFFFFFFFFu;
    r.c().poll_results();
    PassFailResult res;
    r.c().get_results(&res);
    EXPECT_EQ(static_cast<std::uint32_t>(res.total), 0xFFFFFFFFu);
    pass = 0x80000000u;
    fail = 0x80000000u;
    r.c().poll_results();
    r.c().get_results(&res);
    EXPECT_EQ(static_cast<std::uint32_t>(res.total), 0xFFFFFFFFu);
}

TEST(PassFailRegisters, FirstPollBeepsOnceForFails) {
    R r;
    r.c().set_output_condition(0);
    r.fpga.write(reg::enable, 1);
    r.fpga.write(reg::compare_enable, 1);
    r.fpga.write(reg::threshold, 100);
    r.fpga.write(reg::stop_config, 1);  // watch passes: fails never stop here
    r.fpga.write(reg::mask_write_enable, 1);
    for (int i = 0; i < 1000; ++i) {
        r.fpga.write(reg::mask_upper, 2000);
        r.fpga.write(reg::mask_lower, 1990);
    }
    r.fpga.write(reg::mask_write_enable, 0);
    r.fpga.write(reg::length, 1000);
    auto& b = r.buffers[0];  // 2048 everywhere: above the mask
    EXPECT_EQ(r.fpga.compare(0, b.data(), b.data() + 1000, 1000), 0);
    r.c().poll_results();
    EXPECT_EQ(r.beeps, 1);
    r.c().poll_results();
    EXPECT_EQ(r.beeps, 1);
    PassFailResult res;
    r.c().get_results(&res);
    EXPECT_EQ(res.fail, 1);
    EXPECT_EQ(res.total, 1);
    EXPECT_DOUBLE_EQ(res.time, static_cast<float>(SimPassFail::kTicksPerAcquisition * 3.2e-9f));
}

TEST(PassFailControl, StartsDisabledWhateverWasStored) {
    R r;
    r.c().model()->set_u8(PfCell::onoff, 1, false);
    r.c().model()->set_u8(PfCell::operation, 1, false);
    r.c().sync_at_startup();
    EXPECT_EQ(r.c().get_onoff(), 0);
    EXPECT_EQ(r.c().get_operation(), 0);
    EXPECT_EQ(r.last(reg::enable), 0);
    EXPECT_EQ(r.last(reg::compare_enable), 0);
}

TEST(PassFailControl, EnableAndRunTransitions) {
    R r;
    // Re-enabling without building uploads nothing.
    r.c().set_operation(2, true);
    EXPECT_EQ(r.c().get_onoff(), 1);
    EXPECT_EQ(count_writes(r, reg::mask_write_enable), 0);
    r.c().set_operation(0, true);
    EXPECT_EQ(r.last(reg::enable), 0);

    // RUN while disabled only stores the state and sets the compare enable.
    r.clear();
    r.c().set_run_stop(1, true);
    EXPECT_EQ(r.c().get_operation(), 1);
    EXPECT_EQ(r.last(reg::compare_enable), 1);
    EXPECT_TRUE(r.runs.empty());
    r.c().set_run_stop(0, true);

    // A source without a waveform: prompt, bands cleared, still enabled, RUN only stores.
    r.valid[0] = false;
    r.buffers[18].assign(2000, 7.0f);
    r.c().set_operation(1, true);
    EXPECT_EQ(r.prompts, std::vector<int>{53});
    EXPECT_EQ(r.buffers[18][1500], 0.0f);
    EXPECT_EQ(r.c().get_onoff(), 1);
    EXPECT_FALSE(r.c().is_template_ready());
    r.acq_status = 0;
    r.c().set_run_stop(1, true);
    EXPECT_TRUE(r.runs.empty());

    // With a ready template and the acquisition stopped, RUN starts it with request 6.
    r.valid[0] = true;
    r.c().set_operation(1, true);
    ASSERT_TRUE(r.c().is_template_ready());
    r.c().set_run_stop(1, true);
    EXPECT_EQ(r.runs, std::vector<int>{6});
    EXPECT_TRUE(r.c().is_running());

    // A running recording refuses the switch.
    r.recording = true;
    r.c().set_operation(0, true);
    EXPECT_EQ(r.c().get_onoff(), 1);
    r.recording = false;
    r.c().set_operation(0, true);
    EXPECT_EQ(r.c().get_onoff(), 0);
    EXPECT_EQ(r.c().get_operation(), 0);
}

TEST(PassFailControl, RebuildRules) {
    R r;
    r.c().set_template_src(1);  // changed: rebuilds while disabled
    EXPECT_EQ(count_writes(r, reg::mask_write_enable), 2);
    r.clear();
    r.c().set_template_src(1);  // unchanged
    r.c().set_v_dot(3);         // disabled
    r.c().set_h_dot(3);
    EXPECT_EQ(count_writes(r, reg::mask_write_enable), 0);
    r.c().set_operation(2, true);
    r.c().set_v_dot(4);
    EXPECT_EQ(count_writes(r, reg::mask_write_enable), 2);
}

TEST(PassFailControl, PulseWidthAndDefaults) {
    R r;
    const struct {
        float seconds;
        float counts;
    } times[] = {{1e-7f, 31.25f}, {2.0f, 234374992.0f}, {2e-6f, 312.5f}};
    for (const auto& t : times) {
        r.c().set_output_time(t.seconds);
        EXPECT_FLOAT_EQ(r.c().GetPassFailPulseWidth(), t.counts) << t.seconds;
    }
    r.c().set_pulse_width(10.0f);
    EXPECT_FLOAT_EQ(r.c().GetPassFailPulseWidth(), 31.25f);
    r.c().set_pulse_width(NAN);
    EXPECT_FLOAT_EQ(r.c().GetPassFailPulseWidth(), 31.25f);
    r.c().set_threshold(7);
    r.c().restore_defaults();
    EXPECT_EQ(r.c().get_v_dot(), 5);
    EXPECT_EQ(r.c().get_h_dot(), 5);
    EXPECT_EQ(r.c().get_threshold(), 100);
    EXPECT_FLOAT_EQ(r.c().GetPassFailPulseWidth(), 312.5f);
}

TEST(PassFailControl, ColumnFlagsRefreshTenFramesAfterEnableChange) {
    R r;
    r.c().set_operation(2, true);
    bool refresh = false;
    int trues = 0;
    for (int i = 0; i < 15; ++i) {
        EXPECT_NE(r.c().get_column_flags(&refresh), nullptr);
        trues += refresh;
    }
    EXPECT_EQ(trues, 10);
    EXPECT_FALSE(refresh);
}

TEST(PassFailControl, AuxOutputSelectsTheRearMode) {
    R r;
    r.dvm_aux = true;
    r.c().set_aux_output(1);
    r.c().set_aux_output(0);
    EXPECT_EQ(r.aux_modes, (std::vector<int>{1, 2}));
}

TEST(PassFailTemplate, FlatWaveformEnvelopeAndWords) {
    R r;
    r.c().apply_operation(1, true);
    EXPECT_FLOAT_EQ(r.c().upper_envelope()[500], 2064.0f);
    EXPECT_FLOAT_EQ(r.c().lower_envelope()[500], 2032.0f);
    EXPECT_FLOAT_EQ(r.buffers[18][1500], 2064.0f);
    EXPECT_FLOAT_EQ(r.buffers[18][500], 4090.0f);
    EXPECT_FLOAT_EQ(r.buffers[19][500], 2032.0f);
    EXPECT_FLOAT_EQ(r.buffers[19][1500], 5.0f);
    const auto up = r.fpga.mask_upper(), lo = r.fpga.mask_lower();
    ASSERT_EQ(up.size(), 1000u);
    EXPECT_EQ(up[500], 2060);
    EXPECT_EQ(lo[500], 2035);
    EXPECT_EQ(lo[0], 2027);  // the first minimum is lowered by 10 display codes
    // The live source buffer belongs to the acquisition: the build leaves it untouched.
    EXPECT_FLOAT_EQ(r.buffers[0][0], 2048.0f);
    EXPECT_FLOAT_EQ(r.c().template_source()[0], 2048.0f);
}

// Columns with a swing (each column's maximum above its minimum, as a sine gives them): the
// upper word clears the maxima and the lower word the minima, so the waveform the mask was made
// from passes it.
TEST(PassFailTemplate, WordsEncloseEachColumnsSwing) {
    R r;
    r.fill(0, 2000, 2100);
    r.c().apply_operation(1, true);
    const auto up = r.fpga.mask_upper(), lo = r.fpga.mask_lower();
    ASSERT_EQ(up.size(), 1000u);
    EXPECT_EQ(up[500], static_cast<int>((2100.0f - 2048.0f) * 0.8f + 2048.0f + 12.8f));
    EXPECT_EQ(lo[500], static_cast<int>((2000.0f - 2048.0f) * 0.8f + 2048.0f - 12.8f));
}

TEST(PassFailTemplate, GainZoomAndCeiling) {
    R r;
    auto& s = r.buffers[0];
    for (int i = 0; i < 1000; ++i)
        s[i] = s[1000 + i] = 1000.0f + i;
    r.gain = 0.5;
    r.c().apply_operation(1, true);
    EXPECT_EQ(r.c().template_length(), 500);
    EXPECT_EQ(r.last(reg::length), 492);
    auto up = r.fpga.mask_upper();
    ASSERT_EQ(up.size(), 500u);
    // T[i] = S[2i]; the word window takes T[101] = S[202] = 1202 at point 100.
    EXPECT_EQ(up[100], static_cast<int>((1202.0f - 2048.0f) * 0.8f + 2048.0f + 12.8f));

    r.gain = 1.0;
    r.fill(0, 2048, 2048);
    r.zoom = true;
    r.c().create_template(false);
    up = r.fpga.mask_upper();
    EXPECT_EQ(up[500], static_cast<int>(2867.2f + 6.4f));
    EXPECT_EQ(r.fpga.mask_lower()[500], static_cast<int>(2867.2f - 6.4f));

    r.zoom = false;
    s[1000 + 300] = 4001.0f;
    r.c().create_template(false);
    EXPECT_FLOAT_EQ(r.c().upper_envelope()[299], 4090.0f);
    EXPECT_FLOAT_EQ(r.c().upper_envelope()[301], 4090.0f);
    EXPECT_FLOAT_EQ(r.c().upper_envelope()[302], 2064.0f);
}

// A gain below 1 with the zoom on: only the resampled points are shifted into the zoomed view
// (the points past the template's length hold nothing and are never read; run under valgrind
// to see that).
TEST(PassFailTemplate, ZoomWithGainBelowOneShiftsOnlyTheResampledPoints) {
    R r;
    r.fill(0, 2048, 2048);
    r.gain = 0.5;
    r.zoom = true;
    r.c().create_template(false);
    EXPECT_EQ(r.c().template_length(), 500);
    const auto up = r.fpga.mask_upper(), lo = r.fpga.mask_lower();
    ASSERT_EQ(up.size(), 500u);
    EXPECT_EQ(up[250], static_cast<int>(2867.2f + 6.4f));
    EXPECT_EQ(lo[250], static_cast<int>(2867.2f - 6.4f));
    EXPECT_EQ(up[499], static_cast<int>(2867.2f + 6.4f));
}

TEST(PassFailTemplate, SourceSelection) {
    R r;
    r.c().apply_operation(1, true);
    r.clear();
    r.c().set_template_src(5);  // a file template: the mask stays
    EXPECT_FALSE(r.c().is_template_ready());
    EXPECT_EQ(count_writes(r, reg::mask_write_enable), 0);
    EXPECT_TRUE(r.prompts.empty());

    r.ref_active[1] = true;
    r.fill(9, 1000, 1100);
    r.c().set_template_src(4);
    EXPECT_TRUE(r.c().is_template_ready());
    EXPECT_FLOAT_EQ(r.c().upper_envelope()[500], 1116.0f);
    EXPECT_FLOAT_EQ(r.c().lower_envelope()[500], 984.0f);

    r.ref_active[1] = false;
    r.c().create_template(false);
    EXPECT_EQ(r.prompts, std::vector<int>{53});
}

TEST(SimPassFailBlock, CountsStopsAndPulses) {
    R r;
    auto& s = r.buffers[0];
    for (int i = 0; i < 1000; ++i) {
        const float v = 2048.0f + 1000.0f * std::sin(i * 0.02f);
        s[i] = v - 5;
        s[1000 + i] = v + 5;
    }
    r.c().set_aux_output(1);
    r.c().set_threshold(3);
    r.c().apply_operation(1, true);
    r.c().set_run_stop(1, true);
    ASSERT_TRUE(r.fpga.comparing());
    std::vector<float> lo(s.begin(), s.begin() + 1000), hi(s.begin() + 1000, s.end());
    EXPECT_EQ(r.fpga.compare(0, lo.data(), hi.data(), 1000), 1);
    EXPECT_EQ(r.fpga.compare(1, lo.data(), hi.data(), 1000), -1);  // another channel
    for (float& v : hi)
        v = 2048.0f + (v - 2048.0f) * 1.2f;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(r.fpga.compare(0, lo.data(), hi.data(), 1000), 0);
    EXPECT_TRUE(r.c().is_stop_reached());
    EXPECT_EQ(r.fpga.compare(0, lo.data(), hi.data(), 1000), -1);
    r.c().poll_results();
    PassFailResult res;
    r.c().get_results(&res);
    EXPECT_EQ(res.pass, 1);
    EXPECT_EQ(res.fail, 3);
    EXPECT_EQ(res.stopped, 1);
    const auto pulses = r.fpga.aux_pulses();
    ASSERT_EQ(pulses.size(), 3u);
    EXPECT_EQ(pulses[0].width_counts, 313u);
    EXPECT_FALSE(pulses[0].on_pass);
    r.c().reset_hardware();
    EXPECT_FALSE(r.c().is_stop_reached());
    EXPECT_EQ(r.fpga.fail_count(), 0u);
}

TEST(PassFailControl, StopReachedStopsTheRunAndTheAcquisitionOnceAndSavesOneScreenshot) {
    R r;
    int stops = 0, shots = 0;
    osc::test::TestHooks fakes;
    fakes.install(pass_fail_env().acq_stop, [&] { ++stops; });
    fakes.install(pass_fail_env().save_screenshot, [&] { ++shots; });
    r.c().set_screenshot(1);
    r.c().set_threshold(1);
    r.c().apply_operation(1, true);
    r.c().set_run_stop(1, true);
    EXPECT_FALSE(r.c().handle_stop_reached());  // nothing reported yet
    std::vector<float> lo(1000, 2048.0f), hi(1000, 4000.0f);
    ASSERT_EQ(r.fpga.compare(0, lo.data(), hi.data(), 1000), 0);
    r.c().poll_results();

    EXPECT_TRUE(r.c().handle_stop_reached());
    EXPECT_FALSE(r.c().is_running());
    EXPECT_EQ(r.last(reg::compare_enable), 0);
    EXPECT_EQ(stops, 1);
    r.c().take_requested_screenshot();
    r.c().take_requested_screenshot();
    EXPECT_EQ(shots, 1);
    // Later refreshes find the run stopped and do nothing more.
    EXPECT_FALSE(r.c().handle_stop_reached());
    EXPECT_EQ(stops, 1);
}

} // namespace
