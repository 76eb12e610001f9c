// The FFT page: spectrum tab (frequency window, length, waterfall, slice) and the traces and
// markers tab.
#include "tests/ui/10_3_inch/math/fft_ui_rig.h"
#include "ui/10_3_inch/channel/kel_ch_scale.h"
#include "ui/10_3_inch/channel/kel_ch_zero_pos.h"
#include "ui/10_3_inch/math/kel_marklist_result.h"
#include "ui/10_3_inch/math/kel_math_fft.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_switch.h"
#include "widgets/kel_tabview.h"
#include "platform/mono_clock.h"

#include <memory>

namespace {

using osc::test::FftUi;

class FftPage : public FftUi {
protected:
    void TearDown() override {
        if (page)
            page->close();
        kel_marklist_result::close_for_channel(12);
        FftUi::TearDown();
    }
    kel_math_fft* open(int ch = 12) {
        auto* holder = kel_obj_sample::wrap(lv_obj_create(lv_scr_act()));
        holder->set_size(680, 400);
        lv_obj_update_layout(holder->obj);
        page = new kel_math_fft(holder, static_cast<uint8_t>(ch));
        deliver();
        return page;
    }
    void reopen(int ch = 12) {
        page->close();
        page = nullptr;
        open(ch);
    }
    kel_math_fft* page = nullptr;
};

TEST_F(FftPage, TheWaterfallTakesTheShortLengthAndGreysTheLongOnes) {
    fft_on(12);
    fft->set_fft_points(12, 4, true);
    open();
    EXPECT_FALSE(option_disabled(page->points, 5));
    page->waterfall->set_checked(true);
    page->waterfall->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    deliver();
    EXPECT_EQ(fft->get_fft_displaymode(12), 1);
    EXPECT_EQ(fft->get_fft_points(12), 1);
    EXPECT_EQ(page->points->get_selected(), 1);
    for (int i = 2; i <= 9; ++i)
        EXPECT_TRUE(option_disabled(page->points, i)) << i;
    EXPECT_FALSE(option_disabled(page->points, 1));
    // Choosing a long length now falls back to 1.
    choose(page->points, 6);
    EXPECT_EQ(page->points->get_selected(), 1);
    EXPECT_EQ(fft->get_fft_points(12), 1);
}

TEST_F(FftPage, FrequencyChangesAreRefusedWithTheWaterfallOnWhileStopped) {
    fft_on(12);
    fft->set_fft_points(12, 0, true);
    fft->set_fft_displaymode(12, 1, true);
    open();
    acq->stop();
    deliver();
    drain_prompts();
    const double before = fft->get_fft_centerfreq(12);
    knob(page->centre, kel_knob_box::kStepUp);
    EXPECT_EQ(fft->get_fft_centerfreq(12), before);
    EXPECT_EQ(last_prompt(), prompt_text(43));
    acq->run(ACQ_STATUS_AUTO);
    deliver();
    knob(page->centre, kel_knob_box::kStepUp);
    EXPECT_NE(fft->get_fft_centerfreq(12), before) << "running: the knob steps";
}

TEST_F(FftPage, TypedStartAndEndAreKeptApartAndAboveOneBin) {
    fft_on(12);
    fft->set_fft_points(12, 6, true);  // bins narrow enough for the 100 kHz gap to stay
    fft->set_fft_freqmode(12, 1, true);
    fft->set_fft_startfreq(12, true, 1e6);
    fft->set_fft_endfreq(12, true, 50e6);
    open();
    EXPECT_FALSE(hidden(page->start));
    EXPECT_TRUE(hidden(page->centre));
    type(page->start, "60MHz");
    EXPECT_DOUBLE_EQ(fft->get_fft_startfreq(12), 50e6 - 100000);
    type(page->end, "0.001Hz");
    EXPECT_GE(fft->get_fft_endfreq(12), fft->get_fft_bin_width(12));
}

TEST_F(FftPage, SwitchingCentreSpanToStartEndConvertsTheWindow) {
    fft_on(12);
    fft->set_fft_freqmode(12, 0, true);
    fft->set_fft_centerfreq(12, 10e6);
    fft->set_fft_freqbw(12, 4e6);
    open();
    ASSERT_DOUBLE_EQ(fft->get_fft_centerfreq(12), 10e6);
    page->freq_mode->set_selected(1);
    page->freq_mode->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_DOUBLE_EQ(fft->get_fft_startfreq(12), 8e6);
    EXPECT_DOUBLE_EQ(fft->get_fft_endfreq(12), 12e6);
    EXPECT_FALSE(hidden(page->end));
    EXPECT_TRUE(hidden(page->span));
    EXPECT_EQ(fft->get_fft_freqmode(12), 1);
}

TEST_F(FftPage, TheSliceBoxShowsOnlyWhenStoppedWithRecordedSlicesAndKeepsItsKnobInRange) {
    fft_on(12);
    fft->set_fft_points(12, 0, true);
    fft->set_fft_displaymode(12, 1, true);
    for (int i = 0; i < 3; ++i)
        fft->advance_waterfall_line(12);
    open();
    EXPECT_TRUE(hidden(page->slice)) << "running";
    acq->stop();
    deliver();
    int wrapped = 0;
    const int count = fft->get_fft_slice_count(12, &wrapped);
    ASSERT_GT(count, 0);
    ASSERT_EQ(wrapped, 0);
    EXPECT_FALSE(hidden(page->slice));
    fft->set_fft_slicesel(12, 0, true);
    knob(page->slice, kel_knob_box::kStepDown);
    EXPECT_EQ(fft->get_fft_slice(12), 0) << "never below slice 1";
    for (int i = 0; i < count + 3; ++i)
        knob(page->slice, kel_knob_box::kStepUp);
    EXPECT_EQ(fft->get_fft_slice(12), count - 1) << "never past the last recorded slice";
}

TEST_F(FftPage, ALengthChangeWaitsForABusyEngineOnTheTimerAndGivesUpAfterFiveSeconds) {
    osc::ScopedFakeClock clock;
    fft_on(12);
    fft->set_fft_points(12, 0, true);
    open();
    // A transform in flight keeps the engine busy.
    auto& in_flight = const_cast<FftHandoff&>(fft->engine(12)->handoff()).in_transform;
    in_flight.store(1);
    ASSERT_TRUE(fft->is_fft_busy(12));
    int other_timer_runs = 0;
    lv_timer_t* other = lv_timer_create([](lv_timer_t* t) { ++*static_cast<int*>(t->user_data); }, 10, &other_timer_runs);
    choose(page->points, 2);
    EXPECT_TRUE(page->points_change_pending());
    EXPECT_EQ(fft->get_fft_points(12), 0);
    for (int i = 0; i < 49; ++i) {
        clock->advance_ms(100);
        lv_tick_inc(100);
        lv_timer_handler();
    }
    EXPECT_TRUE(page->points_change_pending()) << "4.9 s";
    EXPECT_GT(other_timer_runs, 10) << "the wait never blocks the other timers";
    clock->advance_ms(100);
    lv_tick_inc(100);
    lv_timer_handler();
    EXPECT_FALSE(page->points_change_pending());
    EXPECT_EQ(fft->get_fft_points(12), 2);
    lv_timer_del(other);
    in_flight.store(0);
}

TEST_F(FftPage, EachChannelReopensOnItsLastTab) {
    fft_on(12);
    open(12);
    page->tabview->set_active(1);
    page->tabview->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    reopen(13);
    EXPECT_EQ(page->tabview->get_active(), 0);
    reopen(12);
    EXPECT_EQ(page->tabview->get_active(), 1);
}

// The scale and position boxes name the unit of the FFT's vertical axis: dB per division in
// the dBV unit, V per division in the Vrms unit (a bare "200m" says neither).
TEST_F(FftPage, ScaleAndPositionShowTheUnitOfTheFftUnit) {
    fft_on(12);
    const auto ends_with = [](const std::string& t, const std::string& unit) {
        return t.size() > unit.size() && t.compare(t.size() - unit.size(), unit.size(), unit) == 0;
    };
    const struct {
        int unit;
        const char* suffix;
    } rows[] = {{0, "dB"}, {1, "V"}, {0, "dB"}};
    fft->set_fft_unit(12, rows[0].unit, true);
    open();
    for (const auto& r : rows) {
        fft->set_fft_unit(12, r.unit, true);
        deliver();
        const std::string scale = page->scale->get_text(), position = page->position->get_text();
        EXPECT_TRUE(ends_with(scale, r.suffix)) << "unit " << r.unit << ": scale " << scale;
        EXPECT_TRUE(ends_with(position, r.suffix)) << "unit " << r.unit << ": position " << position;
        EXPECT_GT(y->get_scale_text(12), 0.0) << "unit " << r.unit << ": the text reads back as a number";
    }
}

// ---- traces and markers ----

TEST_F(FftPage, AnAverageTraceSwitchedOffDisablesItsMarkTraceAndFallsBack) {
    fft_on(12);
    fft->set_fft_trace_average(12, 1, true);
    fft->set_fft_mark_trace_sel(12, 1, true);
    open();
    EXPECT_FALSE(option_disabled(page->mark_trace, 1));
    EXPECT_FALSE(hidden(page->average_count));
    choose(page->trace_average, 0);
    deliver();
    EXPECT_TRUE(option_disabled(page->mark_trace, 1));
    EXPECT_EQ(page->mark_trace->get_selected(), 0);
    EXPECT_EQ(fft->get_fft_mark_trace_sel(12), 0);
    EXPECT_TRUE(hidden(page->average_count));
}

TEST_F(FftPage, CountsStopAtTheirLimitsWithThePrompt) {
    fft_on(12);
    fft->set_fft_trace_average(12, 1, true);
    open();
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<int()> got;
        int want;
        bool prompt;
    };
    const Case cases[] = {
        {"average 3 down", [&] { fft->set_fft_trace_average_num(12, 3, true); knob(page->average_count, 0); },
         [&] { return fft->get_fft_trace_average_num(12); }, 2, true},
        {"average typed 1", [&] { type(page->average_count, "1"); }, [&] { return fft->get_fft_trace_average_num(12); },
         2, true},
        {"average typed 2", [&] { type(page->average_count, "2"); }, [&] { return fft->get_fft_trace_average_num(12); },
         2, false},
        {"average typed 9000", [&] { type(page->average_count, "9000"); },
         [&] { return fft->get_fft_trace_average_num(12); }, 8192, true},
        {"marks 9 up", [&] { fft->set_fft_mark_count(12, 9, true); knob(page->mark_count, 1); },
         [&] { return fft->get_fft_mark_count(12); }, 10, true},
        {"marks 5 up", [&] { fft->set_fft_mark_count(12, 5, true); knob(page->mark_count, 1); },
         [&] { return fft->get_fft_mark_count(12); }, 6, false},
        {"marks typed 10", [&] { type(page->mark_count, "10"); }, [&] { return fft->get_fft_mark_count(12); }, 10,
         true},
    };
    for (const Case& c : cases) {
        drain_prompts();
        c.act();
        EXPECT_EQ(c.got(), c.want) << c.name;
        EXPECT_EQ(last_prompt(), c.prompt ? prompt_text(49) : std::string()) << c.name;
    }
}

TEST_F(FftPage, TheThresholdKnobClampsAtItsBoundAndTakesHalfStepsAboveAThousand) {
    fft_on(12);
    y->get_model(12)->set_scale(13, true);
    fft->set_fft_mark_trace_type(12, 1, true);
    fft->engine(12)->calculate_fft(12, nullptr);  // takes the channel's scale
    open();
    const float step = fft->get_fft_scale_step(12);
    ASSERT_GT(step, 0.0f);
    EXPECT_FALSE(hidden(page->threshold));
    fft->set_fft_mark_threshold(12, true, 100.0f - step / 2);  // one step passes 100
    drain_prompts();
    knob(page->threshold, kel_knob_box::kStepUp);
    EXPECT_FLOAT_EQ(fft->get_fft_mark_threshold(12), 100.0f);
    EXPECT_EQ(last_prompt(), prompt_text(49));

    fft->set_fft_unit(12, 1, true);
    deliver();
    fft->set_fft_mark_threshold(12, true, 2000.0f);
    const float s = fft->get_fft_scale_step(12);
    knob(page->threshold, kel_knob_box::kStepUp);
    EXPECT_FLOAT_EQ(fft->get_fft_mark_threshold(12), 2000.0f + 1 + s / 2);
}

TEST_F(FftPage, MarkTypeTwoTurnsTheListOffAndTheListTurnsTypeTwoBackToZero) {
    fft_on(12);
    y->get_model(0)->set_active(true, true);
    open();
    page->mark_list->set_checked(true);
    page->mark_list->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    deliver();
    EXPECT_EQ(fft->get_fft_mark_list(12), 1);
    kel_marklist_result::open_for_channel(gScreen(), 12);
    choose(page->mark_type, 2);
    deliver();
    EXPECT_EQ(fft->get_fft_mark_trace_type(12), 2);
    EXPECT_EQ(fft->get_fft_mark_list(12), 0);
    EXPECT_FALSE(page->mark_list->is_checked());
    EXPECT_EQ(kel_marklist_result::for_channel(12), nullptr);
    EXPECT_FALSE(hidden(page->refresh_btn));

    page->mark_list->set_checked(true);
    page->mark_list->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    deliver();
    EXPECT_EQ(fft->get_fft_mark_list(12), 1);
    EXPECT_EQ(fft->get_fft_mark_trace_type(12), 0);
    EXPECT_EQ(page->mark_type->get_selected(), 0);
}

TEST_F(FftPage, TheListStaysOffWhileTheFftOrItsSourceIsOff) {
    struct Case {
        const char* name;
        bool fft_on, source_on;
    } const cases[] = {{"fft off", false, true}, {"source off", true, false}};
    for (const Case& c : cases) {
        y->get_model(12)->set_active(c.fft_on, true);
        y->get_model(0)->set_active(c.source_on, true);
        deliver();
        open();
        drain_prompts();
        page->mark_list->set_checked(true);
        page->mark_list->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
        deliver();
        EXPECT_EQ(fft->get_fft_mark_list(12), 0) << c.name;
        EXPECT_FALSE(page->mark_list->is_checked()) << c.name;
        EXPECT_EQ(last_prompt(), prompt_text(53)) << c.name;
        page->close();
        page = nullptr;
    }
    y->get_model(0)->set_active(true, true);
}

} // namespace
