// The mark list window and its monitor, the FFT tiles with their observer pages, the line
// images, and FFT1 on the simulated board's 1 kHz sine listing its peak.
#include "usr_lib/Assistant.h"
#include "core/horizontal/XControl.h"
#include "core/trigger/TriggerControl.h"
#include "ui/10_3_inch/math/fft_sync.h"
#include "tests/ui/10_3_inch/math/fft_ui_rig.h"
#include "ui/10_3_inch/math/kel_ch_state_fft.h"
#include "ui/10_3_inch/math/kel_fft_list_monitor.h"
#include "ui/10_3_inch/math/kel_fft_set.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/dock/kel_manualmark_line.h"
#include "ui/10_3_inch/math/kel_marklist_result.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_table.h"
#include "ui/10_3_inch/dock/kel_waterfall_line.h"
#include "platform/sys_path.h"
#include "core/horizontal/x_scale_table.h"

#include <filesystem>
#include <string>

namespace {

using osc::test::FftUi;

class FftMarkList : public FftUi {
protected:
    void TearDown() override {
        for (int ch = 12; ch <= 15; ++ch)
            kel_marklist_result::close_for_channel(ch);
        kel_fft_set::close_open();
        FftUi::TearDown();
    }
    static std::string cell(kel_marklist_result* w, int row, int col) {
        const char* t = w->get_table()->get_cell_text(static_cast<uint16_t>(row), static_cast<uint16_t>(col));
        return t ? t : "";
    }
};

TEST_F(FftMarkList, TheMonitorOpensAndClosesTheCurrentChannelsWindow) {
    new kel_fft_list_monitor(gScreen());
    fft_on(13);
    fft->set_curr_active(13);
    fft->set_fft_mark_list(13, 1, true);
    deliver();
    ASSERT_NE(kel_marklist_result::for_channel(13), nullptr);
    EXPECT_STREQ(lv_label_get_text(kel_marklist_result::for_channel(13)->get_title_label()->obj), "FFT2");
    // Another channel's cell acts on the current channel's window.
    fft->set_fft_mark_list(14, 0, true);
    deliver();
    EXPECT_NE(kel_marklist_result::for_channel(13), nullptr);
    EXPECT_EQ(kel_marklist_result::for_channel(14), nullptr);
    fft->set_fft_mark_list(13, 0, true);
    deliver();
    EXPECT_EQ(kel_marklist_result::for_channel(13), nullptr);
    EXPECT_TRUE(kel_marklist_result::open_windows().empty());
}

TEST_F(FftMarkList, TheCloseButtonTurnsTheListOffAndASecondWindowSitsLower) {
    fft->set_fft_mark_list(12, 1, true);
    kel_marklist_result::open_for_channel(gScreen(), 12);
    kel_marklist_result::open_for_channel(gScreen(), 12);
    kel_marklist_result::open_for_channel(gScreen(), 13);
    ASSERT_EQ(kel_marklist_result::open_windows().size(), 2u) << "one window per channel";
    kel_marklist_result* first = kel_marklist_result::for_channel(12);
    kel_marklist_result* second = kel_marklist_result::for_channel(13);
    EXPECT_EQ(second->get_y() - first->get_y(), 20);
    lv_event_send(first->close_btn->obj, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(fft->get_fft_mark_list(12), 0);
    EXPECT_EQ(kel_marklist_result::for_channel(12), nullptr);
    EXPECT_EQ(kel_marklist_result::open_windows().size(), 1u);
}

TEST_F(FftMarkList, RowsFollowTheMarkCountAndEmptyRecordsShowDashes) {
    fft->set_fft_mark_count(12, 10, true);
    kel_marklist_result::open_for_channel(gScreen(), 12);
    kel_marklist_result* w = kel_marklist_result::for_channel(12);
    ASSERT_EQ(fft->get_peaks_found(12), 0);
    EXPECT_EQ(w->get_table()->get_row_count(), 11);
    EXPECT_EQ(cell(w, 0, 2), "dB");
    EXPECT_EQ(cell(w, 10, 0), "10");
    EXPECT_EQ(cell(w, 2, 1), "---") << "index above the peaks found";
    EXPECT_EQ(cell(w, 2, 2), "---");
    EXPECT_EQ(w->get_width(), 320);
    fft->set_fft_mark_count(12, 3, true);
    fft->set_fft_unit(12, 1, true);
    w->refresh();
    EXPECT_EQ(w->get_table()->get_row_count(), 4);
    EXPECT_EQ(cell(w, 0, 2), "Vrms");
}

TEST_F(FftMarkList, FftOneOnTheSineListsItsPeakInRowOneWithinTwoAcquisitions) {
    XControl* x = get_x_controller();
    x->set_scale_index(0, XSCALE_10MS, false, true);
    x->set_time(0, false, true, 0.0);
    run_sine(1000);
    new kel_fft_list_monitor(gScreen());
    fft_on(12);
    fft->set_fft_src(12, 0, true);
    fft->set_fft_points(12, 0, true);
    fft->set_fft_freqmode(12, 1, true);
    fft->set_fft_startfreq(12, true, 0);
    fft->set_fft_endfreq(12, true, 10e3);
    MathFFT* e = fft->engine(12);
    // One acquisition as the acquisition thread runs it: the read hands the record over, the
    // post-processing renders the last transform.
    auto acquisition = [&] {
        capture();
        e->calculate_fft(12, acq->get_main_disp_buffer(12));
        ASSERT_TRUE(e->wait_transform(20000));
        e->calculate_fft(12, acq->get_main_disp_buffer(12));
    };
    // The spectrum settles (the vertical auto-scale of a freshly set unit) before the list.
    for (int k = 0; k < 12; ++k)
        acquisition();
    fft->set_fft_mark_list(12, 1, true);
    deliver();
    kel_marklist_result* w = kel_marklist_result::for_channel(12);
    ASSERT_NE(w, nullptr);
    for (int k = 0; k < 2; ++k)
        acquisition();
    fft->draw_pass();
    deliver();
    const std::string text = cell(w, 1, 1);
    Assistant a;
    a.set_value(0, 2, MULTIPLE_UNITY);
    EXPECT_NEAR(a.parse_value(text.c_str(), static_cast<int>(text.size())), 1000.0, 30.0) << text;
    EXPECT_EQ(cell(w, 1, 0), "1");
    x->set_scale_index(0, XSCALE_500US, false, true);
}

// ---- tiles and lines ----

TEST_F(FftMarkList, TheTileFeedsTheRecordsSampleRateAndFollowsTheTimebase) {
    // The acquisition publishes each record's sample time as it lays the record out.
    DATA_ZOOM_INFO& record = *acq->get_source_info(0);
    const DATA_ZOOM_INFO saved = record;
    auto publish_sample_time = [&](double ps) {
        record.SampleTime = ps;
        acq->publish_source_info(0);
    };
    fft_on(12);
    kel_ch_state_fft* tiles[4];
    for (int ch = 12; ch <= 15; ++ch)
        tiles[ch - 12] = new kel_ch_state_fft(gScreen(), static_cast<uint8_t>(ch));
    EXPECT_EQ(fft_sync::last()->channel, 15);
    EXPECT_FALSE(hidden(tiles[0]));
    EXPECT_TRUE(hidden(tiles[1])) << "FFT2 is off";

    publish_sample_time(0);
    tiles[0]->refresh();
    EXPECT_EQ(tiles[0]->last_rate(), 0.0);
    publish_sample_time(800);
    tiles[0]->refresh();
    EXPECT_DOUBLE_EQ(tiles[0]->last_rate(), 1.25e9);
    EXPECT_DOUBLE_EQ(fft->engine(12)->get_sample_rate(), 1.25e9);

    publish_sample_time(400);
    get_x_controller()->set_scale_index(0, XSCALE_200US, false, true);
    deliver();
    for (auto* t : tiles)
        EXPECT_DOUBLE_EQ(t->last_rate(), 2.5e9);
    get_x_controller()->set_scale_index(0, XSCALE_500US, false, true);
    record = saved;
    acq->publish_source_info(0);
    deliver();
}

TEST_F(FftMarkList, ATapWithTheWindowOpenClosesItAndSwitchesThatFftOff) {
    fft_on(12);
    fft_on(13);
    auto* tile = new kel_ch_state_fft(gScreen(), 12);
    tile->click_handle();
    ASSERT_EQ(kel_fft_set::open_windows().size(), 1u);
    EXPECT_EQ(kel_fft_set::open_windows().front()->get_channel(), 12);
    kel_fft_set::open_windows().front()->select_channel(13);
    tile->click_handle();
    EXPECT_TRUE(kel_fft_set::open_windows().empty());
    EXPECT_FALSE(y->get_model(12)->get_active());
    EXPECT_TRUE(y->get_model(13)->get_active());
}

TEST_F(FftMarkList, TheLinesTakeTheirPicturesAndTheWaterfallLineOnlyFftChannels) {
    auto* mark = new kel_manualmark_line(gScreen(), 37, 12);
    EXPECT_EQ(mark->get_y(), 37);
    for (const char* name : {"math/mark_line.png", "math/waterfall_line.png", "cursor/cursor_on.png"})
        EXPECT_TRUE(std::filesystem::exists(osc::sys_path((std::string(kFftLinePicDir) + name).c_str()))) << name;
    auto* fall = new kel_waterfall_line(gScreen(), 50, 13);
    EXPECT_EQ(fall->get_channel(), 13);
    fall->set_channel(16);
    EXPECT_EQ(fall->get_channel(), 13);
    fall->set_channel(15);
    EXPECT_EQ(fall->get_channel(), 15);
}

} // namespace
