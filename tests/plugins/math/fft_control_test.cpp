// The FFT controller: lengths with the acquisition depth and divisor they need, the frequency
// rules, defaults, the mark-list timer and its draw passes.
#include "plugins/math/FFTControl.h"
#include "base/TaskRegistry.h"
#include "tests/plugins/math/fft_test_fixture.h"
#include "platform/mono_clock.h"
#include "tests/support/temp_root.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        links.running = false;  // no engine buffers: none of these cases transforms
        set_fft_engine_links(&links);
        create_task_registry();
        ctl = std::make_unique<FFTControl>();
        links.open[12] = true;
        ctl->set_fft_onoff(12, 1);
    }
    void TearDown() override {
        ctl.reset();
        set_fft_engine_links(nullptr);
    }
    int count(int prompt) const { return int(std::count(links.prompts.begin(), links.prompts.end(), prompt)); }

    osc::test::TempRoot root;
    FakeFftLinks links;
    std::unique_ptr<FFTControl> ctl;
};

// Every length takes the smallest depth that holds it (32768 and 65536 points too: a
// 25,000-point record does not hold them); the engine takes the divisor with the first record
// of that depth, never with a shorter one taken before the depth reached the acquisition.
TEST_F(ControlTest, PointsSetTheDepthAndDivisor) {
    struct Row {
        int index;
        std::int64_t depth;
        int divisor;
    } rows[] = {{4, 250000, 1}, {6, 5000000, 8}, {2, 250000, 5}, {3, 250000, 2}, {0, 25000, 1}};
    for (const Row& r : rows) {
        links.commands.clear();
        ASSERT_EQ(ctl->set_fft_points(12, r.index, true), 1);
        EXPECT_EQ(links.depth, r.depth) << r.index;
        EXPECT_EQ(ctl->length_divisor(12), r.divisor) << r.index;
        EXPECT_EQ(ctl->get_fft_length(12), 8192 << r.index);
        EXPECT_EQ(ctl->get_fft_points(12), r.index);
        EXPECT_NE(std::find(links.commands.begin(), links.commands.end(), 14), links.commands.end());
        const int before = ctl->engine(12)->get_divisor();
        EXPECT_FALSE(ctl->prepare_record(12, 1e8, (8192 << r.index) - 1)) << r.index;
        EXPECT_EQ(ctl->engine(12)->get_divisor(), before) << r.index;
        EXPECT_TRUE(ctl->prepare_record(12, 1e8, r.depth)) << r.index;
        EXPECT_EQ(ctl->engine(12)->get_divisor(), r.divisor) << r.index;
        EXPECT_EQ(ctl->engine(12)->freq().nyquist, 1e8 / r.divisor / 2) << r.index;
    }
    // A record that holds the length but not its divisor's share (a depth set by hand
    // afterwards) is read with the largest divisor it holds.
    ctl->set_fft_points(12, 6, true);
    EXPECT_TRUE(ctl->prepare_record(12, 1e8, 524288 * 3));
    EXPECT_EQ(ctl->engine(12)->get_divisor(), 2);
}

// Stopped on a record taken before a new length's depth reached the acquisition: no record of
// that depth comes, so the window is laid over the held record's rate with the new length's
// divisor, not left at the earlier length's (nothing is read from the record still).
TEST_F(ControlTest, AHeldRecordTooShortForANewLengthTakesItsDivisor) {
    ctl->set_fft_points(12, 0, true);  // 8K points: depth 25K, divisor 1
    ASSERT_TRUE(ctl->prepare_record(12, 1.25e9, 25000));
    ctl->set_fft_points(12, 3, true);  // 64K points: depth 250K, divisor 2
    EXPECT_FALSE(ctl->prepare_record(12, 1.25e9, 25000, true));
    EXPECT_EQ(ctl->engine(12)->get_divisor(), 2);
    EXPECT_EQ(ctl->engine(12)->freq().nyquist, 1.25e9 / 2 / 2);
    EXPECT_FALSE(ctl->record_too_short(12)) << "the depth set holds the length";
}

// A depth set by hand below the length's: no record will hold the length, so the spectrum
// held (of the deeper record before) goes, the window takes the short record's rate, and the
// controller says so until a record holds the length again.
TEST_F(ControlTest, ADepthBelowTheLengthsDropsTheSpectrumOfTheRecordBefore) {
    ctl->set_fft_points(12, 7, true);  // 1M points: depth 5M, divisor 4
    ASSERT_TRUE(ctl->prepare_record(12, 1.25e8, 5000000));
    EXPECT_FALSE(ctl->record_too_short(12));
    links.depth = 25000;  // :ACQuire:MEMory:DEPTh 25K
    EXPECT_FALSE(ctl->prepare_record(12, 6.25e5, 25000));
    EXPECT_TRUE(ctl->record_too_short(12));
    EXPECT_EQ(ctl->engine(12)->freq().nyquist, 6.25e5 / 2);
    EXPECT_LE(ctl->engine(12)->freq().end, 6.25e5 / 2);
    links.depth = 5000000;
    ASSERT_TRUE(ctl->prepare_record(12, 1.25e8, 5000000));
    EXPECT_FALSE(ctl->record_too_short(12));
    EXPECT_EQ(ctl->engine(12)->freq().nyquist, 1.25e8 / 4 / 2);
}

// A window over the whole spectrum follows the Nyquist frequency of the records (their rate
// over the length's divisor), up and down, whatever order the length and the records come
// in; a narrower window keeps its edges, and is cut only where the Nyquist frequency lies
// below them.
TEST_F(ControlTest, AWholeWindowFollowsTheRecordsNyquistFrequency) {
    auto window = [&] { return std::make_pair(ctl->model(12)->get_fft_startfreq(), ctl->model(12)->get_fft_endfreq()); };
    ctl->set_fft_points(12, 0, true);
    ASSERT_TRUE(ctl->prepare_record(12, 6.25e6, 25000));
    ctl->set_fft_startfreq(12, true, 0);
    ctl->set_fft_endfreq(12, true, 3.125e6);  // the whole spectrum at 6.25 MSa/s
    ctl->set_fft_points(12, 7, true);                     // 1M points: depth 5M, divisor 4
    EXPECT_FALSE(ctl->prepare_record(12, 6.25e6, 25000));  // the record of the depth before
    EXPECT_EQ(window(), std::make_pair(0.0, 3.125e6));
    ASSERT_TRUE(ctl->prepare_record(12, 6.25e8, 5000000));
    EXPECT_EQ(window(), std::make_pair(0.0, 6.25e8 / 4 / 2));
    EXPECT_EQ(ctl->engine(12)->freq().end, 6.25e8 / 4 / 2);
    ASSERT_TRUE(ctl->prepare_record(12, 6.25e7, 5000000));  // a slower time base
    EXPECT_EQ(window(), std::make_pair(0.0, 6.25e7 / 4 / 2));
    ASSERT_TRUE(ctl->prepare_record(12, 6.25e8, 5000000));  // and back
    EXPECT_EQ(window(), std::make_pair(0.0, 6.25e8 / 4 / 2));
    // The channel's status refresh hands over a new time base's rate before its first record
    // is read for the FFT (the re-applications of the change before long done): the cells
    // still follow.
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(ctl->prepare_record(12, 6.25e8, 5000000));
    ctl->set_sample_rate(12, 7.8125e7);
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(ctl->prepare_record(12, 7.8125e7, 5000000));
    EXPECT_EQ(window(), std::make_pair(0.0, 7.8125e7 / 4 / 2));

    ctl->set_fft_endfreq(12, true, 1e6);  // a window of the user's own
    ctl->set_fft_points(12, 0, true);
    ASSERT_TRUE(ctl->prepare_record(12, 6.25e6, 25000));
    EXPECT_EQ(window(), std::make_pair(0.0, 1e6));
    ASSERT_TRUE(ctl->prepare_record(12, 1e6, 25000));  // Nyquist 500 kHz: cut to it
    EXPECT_EQ(window().second, 5e5);

    // The default setup's 0 .. Nyquist is the whole band, also when the record held is older
    // than the records the engine reads (a reset right after a slow time base): the window
    // follows the next records.
    ctl->set_fft_endfreq(12, true, 1e5);
    ASSERT_TRUE(ctl->prepare_record(12, 3.125e5, 25000));
    links.rate = 6.25e4;
    ctl->load_default();
    links.rate = 3.125e7;  // the default settings' records, the record information with them
    ASSERT_TRUE(ctl->prepare_record(12, 3.125e7, 25000));
    ASSERT_TRUE(ctl->prepare_record(12, 3.125e7, 25000));
    EXPECT_EQ(window(), std::make_pair(0.0, 1.5625e7));
}

// A setup load writes the cells behind the engines' backs: each engine takes them (length,
// divisor, window, unit, detectors, marks), with the window over the record held now, and keeps
// the depth the setup brought. Left with its 1M length, the engine waited for a record the
// loaded 25K depth never makes (no spectrum, no marks), and the stop cell kept the loaded 625 MHz.
TEST_F(ControlTest, ASetupLoadHandsTheLoadedCellsToTheEngine) {
    ctl->set_fft_points(12, 7, true);  // 1M points: depth 5M, divisor 4
    ASSERT_TRUE(ctl->prepare_record(12, 1.25e8, 5000000));
    FFTModel* m = ctl->model(12);
    // The setup: 8K at 25K, the window of no record (saved before any FFT ran), other marks.
    m->set_fft_points(0, false);
    m->set_fft_freqmode(1, false);
    m->set_fft_startfreq(0, false);
    m->set_fft_endfreq(6.25e8, false);
    m->set_fft_unit(1, false);
    m->set_fft_trace_maxhold(2, false);
    m->set_fft_mark_trace_type(1, false);
    m->set_fft_mark_count(3, false);
    links.depth = 25000;
    links.rate = 6.25e5;  // the 25K record at 5 ms/div
    links.length = 25000;
    links.commands.clear();
    ctl->take_loaded_cells(12);
    MathFFT* e = ctl->engine(12);
    EXPECT_EQ(ctl->get_fft_length(12), 8192);
    EXPECT_EQ(links.depth, 25000);  // the setup's depth stays
    EXPECT_EQ(e->get_unit(), 1);
    EXPECT_EQ(e->get_maxhold(), 2);
    EXPECT_EQ(e->get_mark_type(), 1);
    EXPECT_EQ(e->get_mark_count(), 3);
    EXPECT_LE(e->freq().end, 6.25e5 / 2);
    ASSERT_TRUE(ctl->prepare_record(12, 6.25e5, 25000));
    EXPECT_FALSE(ctl->record_too_short(12));
    EXPECT_EQ(e->get_divisor(), 1);
    EXPECT_EQ(m->get_fft_endfreq(), 6.25e5 / 2);
    EXPECT_EQ(m->get_fft_startfreq(), 0.0);

    // A loaded window inside the band is kept, whatever the engine showed before; a loaded
    // length deeper than the setup's depth is read as from any record too short for it.
    m->set_fft_startfreq(2e5, false);
    m->set_fft_endfreq(3e5, false);
    m->set_fft_points(7, false);
    ctl->take_loaded_cells(12);
    EXPECT_EQ(links.depth, 25000);
    EXPECT_FALSE(ctl->prepare_record(12, 6.25e5, 25000));
    EXPECT_TRUE(ctl->record_too_short(12));
    EXPECT_EQ(m->get_fft_startfreq(), 2e5);
    EXPECT_EQ(m->get_fft_endfreq(), 3e5);

    // The divisor is the one of the longest loaded length among the open channels, also where
    // the other channel's engine has not taken its own loaded length yet.
    m->set_fft_points(0, false);
    ctl->model(13)->set_onoff(1, false);
    ctl->model(13)->set_fft_points(7, false);  // FFT2 on at 1M: depth 5M, every 4th point
    ctl->take_loaded_cells(12);
    EXPECT_EQ(ctl->length_divisor(12), 4);
}

// A setup of 1M points on 5M with a window of its own inside that record's band (0 .. 5 MHz of
// 9.77 MHz), loaded while a 500K record of the depth before is held: the held record cannot
// hold the length, and the loaded depth brings records that do. The window is laid over those:
// laid over the held record's rate (over the divisor the engine had, Nyquist 1.5625 MHz), it was
// cut to the whole of that band, which then followed the records' 9.77 MHz, and the loaded
// 5 MHz was lost.
TEST_F(ControlTest, ASetupLoadLaysItsWindowOverTheRecordsOfItsDepth) {
    ctl->set_fft_points(12, 7, true);  // 1M points: depth 5M, divisor 4
    ASSERT_TRUE(ctl->prepare_record(12, 7.8125e7, 5000000));
    FFTModel* m = ctl->model(12);
    m->set_fft_freqmode(1, false);
    m->set_fft_startfreq(0, false);
    m->set_fft_endfreq(5e6, false);
    links.rate = 1.25e7;  // the 500K record at 5 ms/div
    links.length = 500000;
    ctl->take_loaded_cells(12);
    EXPECT_FALSE(ctl->prepare_record(12, 1.25e7, 500000));  // waits for the loaded depth
    links.rate = 7.8125e7;
    links.length = 5000000;
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(ctl->prepare_record(12, 7.8125e7, 5000000));
    EXPECT_EQ(m->get_fft_startfreq(), 0.0);
    EXPECT_EQ(m->get_fft_endfreq(), 5e6);
    EXPECT_EQ(ctl->engine(12)->freq().end, 5e6);
}

// The marks are of the spectrum they were found in. Where its settings change (a setup load,
// another source, another length) they go, also while stopped, when no record brings new ones;
// a record marked before the change is not rendered after it; the next record of the new
// settings brings marks again. The same length set again (the switch-on of an FFT that is on)
// changes nothing of the spectrum: its marks stay, and so does a record on its way.
TEST_F(ControlTest, TheMarksGoWithTheSpectrumTheyWereFoundIn) {
    links.running = true;
    MathFFT* e = ctl->engine(12);
    e->update_buffers();
    ASSERT_TRUE(e->has_buffers());
    auto marked = [&] { return e->get_mark_record(0)->frequency != 0 || e->get_mark_record(0)->amplitude != 0; };
    // One record through the worker: written, marked, handed over; between=the change, if any,
    // made after the record was marked.
    auto run_record = [&](const std::function<void()>& between) {
        float* x = e->get_sample_buffer(false);
        for (int i = 0; i < e->get_n(); ++i)
            x[i] = 2048 + 1000 * std::sin(2 * M_PI * 100 * i / e->get_n());
        ctl->mark_new_record(12);
        if (between)
            between();
        e->calculate_fft(12, nullptr);
        ASSERT_TRUE(e->wait_transform(20000));
        e->calculate_fft(12, nullptr);
    };
    // The records until marks come (a setup load asks for the automatic vertical scale, which
    // takes the first few renders and searches no marks).
    auto marks_come = [&] {
        for (int k = 0; k < 8 && !marked(); ++k)
            run_record(nullptr);
        return marked();
    };
    struct Row {
        const char* name;
        std::function<void()> change;
        bool drops;
    } rows[] = {
        {"a setup load", [&] { ctl->take_loaded_cells(12); }, true},
        {"another source", [&] { ctl->set_fft_src(12, ctl->get_fft_src(12) == 0 ? 1 : 0, true); }, true},
        {"another length", [&] { ctl->set_fft_points(12, ctl->get_fft_points(12) == 0 ? 1 : 0, true); }, true},
        {"the same length again", [&] { ctl->set_fft_points(12, ctl->get_fft_points(12), true); }, false},
    };
    for (const Row& r : rows) {
        links.running = true;
        ASSERT_TRUE(marks_come()) << r.name;
        links.running = false;
        r.change();
        EXPECT_EQ(marked(), !r.drops) << r.name << ", stopped";
        links.running = true;
        ASSERT_TRUE(marks_come()) << r.name;
        run_record(r.change);
        EXPECT_EQ(marked(), !r.drops) << r.name << ", a record marked before it";
        EXPECT_TRUE(marks_come()) << r.name << ", the records after it";
    }
}

TEST_F(ControlTest, DepthPromptOnlyWhenTheRecordLengthChanges) {
    links.length = 25000;
    ctl->set_fft_points(12, 1, true);
    EXPECT_EQ(count(26), 0);
    ctl->set_fft_points(12, 3, true);
    EXPECT_EQ(count(26), 1);
}

TEST_F(ControlTest, ClosedChannelOnlyStoresThePoints) {
    links.open[13] = false;
    ctl->set_fft_points(13, 5, true);
    EXPECT_EQ(links.depth, -1);
    EXPECT_EQ(ctl->get_fft_points(13), 5);
    EXPECT_EQ(ctl->get_fft_length(13), 8192 << 5);
}

TEST_F(ControlTest, TheLongestOpenLengthSetsTheDepth) {
    links.open[13] = true;
    ctl->set_fft_onoff(13, 1);
    ctl->set_fft_points(13, 6, true);
    ctl->set_fft_points(12, 0, true);  // 8192 here, but FFT2 needs 524288
    EXPECT_EQ(links.depth, 5000000);
    EXPECT_EQ(ctl->length_divisor(12), 8);
}

TEST_F(ControlTest, FrequencyRules) {
    const double nyq = 6.25e8;
    ctl->set_fft_freqbw(12, 6e8);
    ctl->set_fft_centerfreq(12, 5e8);
    EXPECT_EQ(ctl->model(12)->get_fft_freqbw(), 2 * (nyq - 5e8));
    EXPECT_EQ(ctl->model(12)->get_fft_centerfreq(), 5e8);

    ctl->set_fft_endfreq(12, true, 3e8);
    EXPECT_EQ(ctl->set_fft_endfreq(12, true, 0), 0);
    EXPECT_EQ(ctl->model(12)->get_fft_endfreq(), 3e8);

    EXPECT_EQ(ctl->set_fft_tab(12, 1), 1);
    EXPECT_EQ(ctl->set_fft_tab(12, 2), 0);
    EXPECT_EQ(ctl->get_fft_tab(12), 1);

    ctl->set_fft_startfreq(12, true, 0);
    ctl->step_fft_freq(12, 0, -5);
    EXPECT_EQ(count(49), 1);
    EXPECT_EQ(ctl->model(12)->get_fft_startfreq(), 0.0);
}

TEST_F(ControlTest, DefaultsShowZeroToNyquist) {
    ctl->set_fft_startfreq(12, true, 1e6);
    ctl->set_fft_mark_count(12, 9, true);
    ctl->load_default();
    for (int ch = 12; ch <= 15; ++ch) {
        FFTModel* m = ctl->model(ch);
        EXPECT_EQ(m->get_fft_startfreq(), 0.0);
        EXPECT_EQ(m->get_fft_endfreq(), 6.25e8);
        EXPECT_EQ(m->get_fft_centerfreq(), 3.125e8);
        EXPECT_EQ(m->get_fft_freqbw(), 6.25e8);
        EXPECT_EQ(m->get_fft_mark_count(), 5);
        EXPECT_EQ(ctl->engine(ch)->freq().end, 6.25e8);
    }
    EXPECT_EQ(links.index, 13);
}

// The default setup's window is the whole band of the records it brings, whatever record is
// held (none, or one of the settings it replaces): 0 .. 625 MHz, which a closed FFT keeps (and a
// setup saved then stores) and an open one's first record cuts to its Nyquist frequency. Laid
// over a held 5 ms/div record, the cells kept its 39 MHz, and a setup saved after the reset cut
// every later spectrum to that edge.
TEST_F(ControlTest, DefaultsShowTheWholeBandWhateverRecordIsHeld) {
    for (const double held : {0.0, 2e8, 7.8125e7}) {
        links.rate = held;
        ctl->set_fft_src(12, 2, true);
        ctl->set_fft_trace_maxhold(12, 1, true);
        ctl->set_fft_trace_average(12, 1, true);
        ctl->set_fft_mark_list(12, 1, true);
        ASSERT_EQ(ctl->get_fft_src(12), 2) << held;
        ASSERT_EQ(ctl->get_fft_trace_maxhold(12), 1) << held;
        links.commands.clear();
        ctl->load_default();
        for (int ch = 12; ch <= 15; ++ch) {
            FFTModel* m = ctl->model(ch);
            EXPECT_EQ(m->get_fft_startfreq(), 0.0) << held << " " << ch;
            EXPECT_EQ(m->get_fft_endfreq(), 6.25e8) << held << " " << ch;
            EXPECT_EQ(m->get_fft_centerfreq(), 3.125e8) << held << " " << ch;
            EXPECT_EQ(m->get_fft_freqbw(), 6.25e8) << held << " " << ch;
            EXPECT_EQ(ctl->engine(ch)->freq().end, 6.25e8) << held << " " << ch;
            EXPECT_EQ(ctl->get_fft_src(ch), 0) << ch;
            EXPECT_EQ(ctl->get_fft_trace_maxhold(ch), 0) << ch;
            EXPECT_EQ(ctl->get_fft_trace_average(ch), 0) << ch;
            EXPECT_EQ(ctl->get_fft_mark_list(ch), 0) << ch;
        }
        EXPECT_FALSE(links.commands.empty()) << held;
        // The default settings' records: the open FFT's window is their whole band, the
        // closed ones keep theirs for the records they will read.
        links.rate = 2e8;
        ASSERT_TRUE(ctl->prepare_record(12, 2e8, 25000));
        ASSERT_TRUE(ctl->prepare_record(12, 2e8, 25000));
        EXPECT_EQ(ctl->model(12)->get_fft_endfreq(), 1e8) << held;
        EXPECT_EQ(ctl->engine(12)->freq().end, 1e8) << held;
        EXPECT_EQ(ctl->model(13)->get_fft_endfreq(), 6.25e8) << held;
    }
}

TEST_F(ControlTest, NyquistCheckPullsTheWindowIn) {
    ctl->set_fft_endfreq(12, true, 6e8);
    ctl->set_fft_points(12, 0, true);
    links.rate = 5e8;  // Nyquist 2.5e8, below the stored end
    ctl->check_nyquist(12);
    EXPECT_EQ(ctl->model(12)->get_fft_endfreq(), 2.5e8);
    EXPECT_EQ(ctl->model(12)->get_fft_centerfreq(), 1.25e8);
}

TEST_F(ControlTest, WaterfallOnlyAtShortLengths) {
    ctl->set_fft_points(12, 1, true);
    EXPECT_EQ(ctl->set_fft_displaymode(12, 1, true), 1);
    EXPECT_EQ(ctl->get_fft_displaymode(12), 1);
    ctl->set_fft_points(12, 4, true);
    EXPECT_EQ(ctl->set_fft_displaymode(12, 1, true), 0);
    EXPECT_EQ(ctl->get_fft_displaymode(12), 0);
    // A stored waterfall at 131072 points comes back as a spectrum.
    ctl->model(12)->set_fft_displaymode(1, false);
    ctl->sync_channel(12);
    EXPECT_EQ(ctl->get_fft_displaymode(12), 0);
    EXPECT_FALSE(ctl->engine(12)->waterfall_active());
}

TEST_F(ControlTest, MarkListsShareOneTimer) {
    TaskRegistry* r = TaskRegistry::instance();
    const std::size_t before = r->size();
    ctl->set_fft_mark_list(12, 1, true);
    ctl->set_fft_mark_list(12, 1, true);
    ctl->set_fft_mark_list(13, 1, true);
    EXPECT_EQ(r->size(), before + 1);
    ctl->set_fft_mark_list(12, 0, true);
    EXPECT_EQ(r->size(), before + 1);
    ctl->set_fft_mark_list(13, 0, true);
    EXPECT_EQ(r->size(), before);
}

TEST_F(ControlTest, DrawCountRisesEvery200MsWhileAListIsOn) {
    osc::ScopedFakeClock clock;
    while (ctl->draw_step()) {
    }
    TaskRegistry* r = TaskRegistry::instance();
    ctl->set_fft_mark_list(12, 1, true);
    const int start = ctl->model(12)->get_draw_count();
    clock->advance_ms(100);
    r->execute(1);
    EXPECT_FALSE(ctl->draw_step());
    clock->advance_ms(100);
    r->execute(1);
    EXPECT_TRUE(ctl->draw_step());
    EXPECT_EQ(ctl->model(12)->get_draw_count(), start + 1);
    EXPECT_EQ(ctl->model(13)->get_draw_count(), 0);  // FFT2 is not open
    ctl->set_fft_mark_list(12, 0, true);
    clock->advance_ms(400);
    r->execute(1);
    EXPECT_FALSE(ctl->draw_step());
}

TEST_F(ControlTest, AutosetOpensTheChannelOrRefusesAClosedSource) {
    links.open[0] = false;
    ctl->fft_autoset(14);
    EXPECT_EQ(count(53), 1);
    EXPECT_FALSE(links.open[14]);
    links.open[0] = true;
    ctl->fft_autoset(14);
    EXPECT_TRUE(links.open[14]);
    EXPECT_EQ(ctl->get_fft_onoff(14), 1);
    EXPECT_EQ(links.positions[14], 50);
    EXPECT_EQ(links.index, 9);
}

TEST_F(ControlTest, OutsideIdsChangeNothing) {
    EXPECT_EQ(ctl->set_fft_points(16, 2, true), 0);
    EXPECT_EQ(ctl->set_fft_src(11, 2, true), 0);
    EXPECT_EQ(ctl->engine(3), nullptr);
    EXPECT_EQ(ctl->get_fft_length(20), 0);
}

} // namespace
