// The area histogram view, its settings and result windows and the zoom marker, on the memory
// display over the simulated board's core: bars from known bins (the horizontal ones against a
// golden picture), handle and region drags, the knob boxes and the statistics rows.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "tests/ui/10_3_inch/area_histogram/area_ui_fixture.h"
#include "ui/10_3_inch/area_histogram/kel_area_histo_set.h"
#include "ui/10_3_inch/area_histogram/kel_area_histo_view.h"
#include "core/area_zoom/kel_area_trans.h"
#include "ui/10_3_inch/area_histogram/kel_area_zoom_view.h"
#include "usr_lib/draw/kel_drawing_board.h"
#include "ui/10_3_inch/area_histogram/kel_histo_bodder.h"
#include "ui/10_3_inch/area_histogram/kel_histo_result.h"
#include "data/lvgl_interface/kel_img_data.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lv_layout_check.h"
#include "widgets/kel_switch.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using osc::test::AreaUiTest;

// Compares a board's pixels with golden/<name>.png; OSC_UPDATE_GOLDEN=1 rewrites the golden.
std::string compare_board(const std::string& name, kel_drawing_board* b) {
    const int w = b->data->width(), h = b->data->height();
    std::vector<unsigned char> rgba((size_t)w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = b->pixel(x, y);
            unsigned char* o = &rgba[((size_t)y * w + x) * 4];
            o[0] = (unsigned char)(p >> 16);
            o[1] = (unsigned char)(p >> 8);
            o[2] = (unsigned char)p;
            o[3] = (unsigned char)(p >> 24);
        }
    const std::string path = std::string(AREA_GOLDEN_DIR) + "/" + name + ".png";
    if (std::getenv("OSC_UPDATE_GOLDEN")) {
        stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4);
        return "";
    }
    int gw = 0, gh = 0, n = 0;
    unsigned char* g = stbi_load(path.c_str(), &gw, &gh, &n, 4);
    if (!g)
        return "no golden " + path;
    std::string diff;
    if (gw != w || gh != h)
        diff = "size " + std::to_string(w) + "x" + std::to_string(h) + " against " + std::to_string(gw) + "x" +
               std::to_string(gh);
    else if (std::memcmp(g, rgba.data(), rgba.size()) != 0)
        diff = "pixels differ";
    stbi_image_free(g);
    if (!diff.empty()) {
        const std::string actual = ::testing::TempDir() + name + "_actual.png";
        stbi_write_png(actual.c_str(), w, h, 4, rgba.data(), w * 4);
        diff += " (actual: " + actual + ")";
    }
    return diff;
}

int red_pixels(kel_drawing_board* b) {
    int n = 0;
    for (int y = 0; y < b->data->height(); ++y)
        for (int x = 0; x < b->data->width(); ++x)
            n += b->pixel(x, y) == kel_area_histo_view::kBarColour;
    return n;
}

class HistoView : public AreaUiTest {
protected:
    void SetUp() override {
        AreaUiTest::SetUp();
        h.set_type(0, false);
        h.set_ch_id(0, false);
        h.set_left_time(get_time_from_x(0, 250), false);
        h.set_right_time(get_time_from_x(0, 750), false);
        h.set_top_voltage(1.0, false);
        h.set_bottom_voltage(-1.0, false);
        h.set_is_on(1, false);
        view = kel_area_histo_view::get_instance(gScreen());
        view->set_wave_rect(0, 0, 1000, 400);
    }
    void passes(int n, int from, int to) {
        fill(5000);
        fill(2048, from, to);
        for (int i = 0; i < n; ++i)
            h.update_snap();
    }
    kel_area_histo_view* view = nullptr;
};

TEST_F(HistoView, HorizontalBarsOfAKnownBinSetMatchTheGoldenAndSmallBinsDrawNothing) {
    passes(100, 400, 449); // the largest bin: 60 pixels
    passes(50, 450, 460);  // half of it: 30 pixels
    passes(1, 300, 310);   // 1/100 of the largest, under 1/60: nothing
    view->update_view();
    EXPECT_EQ(kel_area_histo_view::get_instance(gScreen()), view) << "one view at a time";
    kel_drawing_board* b = view->get_hor_board();
    ASSERT_EQ(b->data->width(), 501);
    ASSERT_EQ(b->data->height(), 60);
    EXPECT_EQ(b->get_y(), 400 - 60) << "on the bottom of the waveform area";
    EXPECT_EQ(b->pixel(150, 0), kel_area_histo_view::kBarColour) << "column 400 at full height";
    EXPECT_EQ(b->pixel(205, 29), 0u);
    EXPECT_EQ(b->pixel(205, 30), kel_area_histo_view::kBarColour) << "column 455 at half height";
    for (int x = 50; x <= 61; ++x)
        EXPECT_EQ(b->pixel(x, 59), 0u) << "columns 300..310 under 1/60 of the largest";
    EXPECT_EQ(red_pixels(view->get_ver_board()), 0) << "horizontal type: no vertical bars";
    const std::string diff = compare_board("histo_hor_bars", b);
    EXPECT_TRUE(diff.empty()) << diff;

    // A region of zero width draws no horizontal bars.
    h.set_right_time(h.get_left_time(), false);
    view->update_view();
    EXPECT_EQ(h.get_left_x(), h.get_right_x());
    EXPECT_EQ(red_pixels(view->get_hor_board()), 0);
}

TEST_F(HistoView, VerticalBarsScaleToTheLargestCodeAndZeroHeightDrawsNone) {
    AcquireModel* m = ctl->get_model(0);
    DATA_ZOOM_INFO& info = m->record(false).disp_info;
    info.Left = 0;
    info.Right = 1000;
    info.FromLeft = 0;
    info.FromRight = 10000;
    m->data.position = 0;
    m->data.probe = 1;
    m->data.yscale_index = rig->y->get_model(0)->get_scale();
    m->data.volt_per_div = 1000;
    m->data.fine = 0;
    float* wave = m->record(false).wave_buffer.get();
    for (int i = 0; i <= 10000; ++i)
        wave[i] = i % 400 == 0 ? 2148.0f : 2048.0f; // code 2148 gets 1/400 of 2048's count
    h.set_type(1, false);
    h.update_snap();
    view->update_view();
    kel_drawing_board* b = view->get_ver_board();
    EXPECT_EQ(b->data->width(), kel_area_histo_view::kVerBarMax + 1);
    const int yt = h.get_top_adc(), T = (int)(-(yt - 2048) * 0.1f + 200);
    const int H = (int)(-(h.get_bottom_adc() - 2048) * 0.1f + 200) - T;
    EXPECT_EQ(b->data->height(), H + 1);
    const int row = (int)((yt - 2048) * ((double)H / (yt - h.get_bottom_adc())));
    EXPECT_EQ(b->pixel(kel_area_histo_view::kVerBarMax - 1, row), kel_area_histo_view::kBarColour)
        << "the largest bin runs the whole board";
    const int row_small = (int)((yt - 2148) * ((double)H / (yt - h.get_bottom_adc())));
    EXPECT_EQ(b->pixel(0, row_small), 0u) << "a bin under 1/240 of the largest draws nothing";
    EXPECT_EQ(red_pixels(view->get_hor_board()), 0);

    h.set_bottom_voltage(h.get_top_voltage(), false);
    h.update_snap();
    view->update_view();
    EXPECT_EQ(red_pixels(view->get_ver_board()), 0) << "zero height";
}

TEST_F(HistoView, ASourceOffOrOutOfRangeShowsTheRegionAndHandlesWithoutBars) {
    passes(10, 400, 449);
    for (int ch : {1, 16}) {
        if (ch == 1)
            rig->y->get_model(1)->set_active(false, false);
        h.set_ch_id(0, false);
        passes(10, 400, 449);
        h.set_ch_id((std::uint8_t)ch, false);
        view->update_view();
        EXPECT_EQ(red_pixels(view->get_hor_board()), 0) << "source " << ch;
        EXPECT_EQ(view->get_x(), 250);
        EXPECT_EQ(view->get_width(), 500);
        kel_img* left = view->get_handle(2);
        EXPECT_EQ(left->get_x(), 250 - left->data->width() / 2);
    }
}

// The region's picture is a frame with a see-through middle, whatever sizes the region took
// before: shrunk to a sliver (its two edges on neighbouring columns) and widened again it must
// not fill the region with its border colour, hiding the traces under it.
TEST_F(HistoView, TheRegionStaysSeeThroughAfterShrinkingToASliver) {
    auto middle_alpha = [&] {
        const kel_img_data* d = view->data;
        return d && d->pixels() ? d->pixels()[(size_t)(d->height() / 2) * d->width() + d->width() / 2] >> 24 : 0xFFu;
    };
    ASSERT_LT(middle_alpha(), 0xFFu) << "the picture's middle lets the traces through";
    for (int right : {251, 750}) {
        h.set_right_time(get_time_from_x(0, right), false);
        view->update_view();
    }
    EXPECT_EQ(view->get_width(), 500);
    EXPECT_LT(middle_alpha(), 0xFFu) << "widened again, the region is not filled";
}

// The region shrunk to a sliver at the middle column stands on the time label there, and the
// horizontal bars stand on the view's foot over the time labels of that row (the labels made
// before them, so drawn under them): region, handles and bars follow their values as markers
// do, so neither label is counted as covered.
TEST_F(HistoView, ASliverRegionAndTheBarsOverTimeLabelsAreMarkersNotCovers) {
    auto* middle = new kel_label(gScreen(), 16, "0s");
    auto* foot = new kel_label(gScreen(), 16, "1ms");
    for (kel_label* l : {middle, foot})
        lv_obj_move_background(l->obj);
    middle->set_pos(490, 180);
    foot->set_pos(410, 382);
    auto no_fault_of = [](kel_label* l) {
        lv_obj_update_layout(gScreen()->obj);
        for (const auto& f : lv_layout_check(gScreen()->obj, lv_area_t{0, 0, 1023, 599}))
            EXPECT_NE(f.obj, l->obj) << lv_layout_fault_line(f);
    };
    passes(100, 400, 449);
    view->update_view();
    no_fault_of(foot);
    h.set_left_time(get_time_from_x(0, 499), false);
    h.set_right_time(get_time_from_x(0, 502), false);
    view->update_view();
    ASSERT_LE(view->get_width(), 4);
    no_fault_of(middle);
    middle->close();
    foot->close();
}

TEST_F(HistoView, RegionDragsCarrySubColumnStepsAndTheTopHandleTakesOnlyVerticalSlides) {
    kel_area_histo_view::hor_carry = kel_area_histo_view::ver_carry = 0;
    const int left = h.get_left_x();
    view->area_drag(0, 0);
    view->area_drag(0, 0);
    EXPECT_EQ(h.get_left_x(), left);
    // 0.6 column a step (1000 columns over 1000 pixels): moves once the carry passes 1.
    const double pixels = 0.6;
    (void)pixels;
    kel_area_histo_view::hor_carry = 0.6;
    view->area_drag(1, 0); // 1.6 columns: one column, 0.6 left
    EXPECT_EQ(h.get_left_x(), left + 1);
    EXPECT_NEAR(kel_area_histo_view::hor_carry, 0.6, 1e-9);
    kel_area_histo_view::hor_carry = 0.5;
    view->area_drag(0, 0);
    EXPECT_EQ(h.get_left_x(), left + 1) << "half a column stays in the carry";
    EXPECT_NEAR(kel_area_histo_view::hor_carry, 0.5, 1e-9);

    const int top = h.get_top_adc(), bottom = h.get_bottom_adc(), l = h.get_left_x(), r = h.get_right_x();
    gesture(view->get_handle(0), 5, 40);
    EXPECT_EQ(h.get_top_adc(), top);
    EXPECT_EQ(h.get_left_x(), l);
    gesture(view->get_handle(0), 8, -10); // 10 pixels up: 100 codes on a 400-pixel area
    EXPECT_EQ(h.get_top_adc(), top + 100);
    EXPECT_EQ(h.get_bottom_adc(), bottom);
    EXPECT_EQ(h.get_right_x(), r);
}

class HistoWindows : public AreaUiTest {
protected:
    void SetUp() override {
        AreaUiTest::SetUp();
        h.set_type(0, false);
        h.default_win();
        h.set_is_on(1, false);
    }
};

TEST_F(HistoWindows, TheSettingsWindowTogglesAndItsKnobBoxesMoveTheEdges) {
    kel_area_histo_set::toggle(gScreen());
    ASSERT_EQ(kel_area_histo_set::open_windows().size(), 1u);
    kel_area_histo_set* w = kel_area_histo_set::open_windows().front();
    EXPECT_TRUE(w->get_on_off()->is_checked());

    // A press re-applies the edge: the data goes, the edge stays.
    fill(2048, 300, 700);
    h.update_snap();
    ASSERT_GT(h.get_total(), 0u);
    const double top = h.get_top_voltage();
    w->get_edge(kel_histo_bodder::kTop)->knob(kel_knob_box::kPressed);
    EXPECT_EQ(h.get_total(), 0u);
    EXPECT_DOUBLE_EQ(h.get_top_voltage(), top);
    // One detent up: 9 codes of the source (1 V a division, 500 codes).
    const int code = h.get_top_adc();
    w->get_edge(kel_histo_bodder::kTop)->knob(kel_knob_box::kStepUp);
    EXPECT_EQ(h.get_top_adc(), code + 9);
    EXPECT_NEAR(h.get_top_voltage() - top, 9 * 1.0 / 500, 1e-9);
    const int left = h.get_left_x();
    w->get_edge(kel_histo_bodder::kLeft)->knob(kel_knob_box::kStepDown);
    EXPECT_EQ(h.get_left_x(), left - 1);
    deliver();
    EXPECT_STRNE(w->get_edge(kel_histo_bodder::kTop)->get_text(), "");

    // The switch follows a remote change.
    h.set_is_on(0, true);
    deliver();
    EXPECT_FALSE(w->get_on_off()->is_checked());

    static std::string asked;
    get_help_services().open_help = [](const char* key) { asked = key; };
    ASSERT_NE(w->help_btn, nullptr);
    w->help_btn->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(asked, "HISTOGRAM");

    kel_area_histo_set::toggle(gScreen());
    EXPECT_TRUE(kel_area_histo_set::open_windows().empty()) << "the second toggle closes it";
}

TEST_F(HistoWindows, APressOutsideWithinTheWaveformAreaClosesTheSettingsWindow) {
    kel_area_histo_set::toggle(gScreen());
    ASSERT_EQ(kel_area_histo_set::open_windows().size(), 1u);
    kel_area_histo_set* w = kel_area_histo_set::open_windows().front();
    window_press_dispatch(5, 560);
    deliver();
    EXPECT_NE(w->obj, nullptr) << "below the waveform area";
    window_press_dispatch(5, 300);
    deliver();
    EXPECT_EQ(w->obj, nullptr);
    kel_area_histo_set::toggle(gScreen());
    EXPECT_EQ(kel_area_histo_set::open_windows().size(), 1u) << "the next toggle opens a new one";
    kel_area_histo_set::toggle(gScreen());
}

TEST_F(HistoWindows, TheResultRowsShowCountsDashesAndKeepTextsOfOtherTypes) {
    kel_histo_result::open(gScreen());
    kel_histo_result::open(gScreen());
    ASSERT_EQ(kel_histo_result::open_windows().size(), 1u);
    kel_histo_result* r = kel_histo_result::open_windows().front();
    EXPECT_STREQ(lv_label_get_text(r->get_value(0)->obj), "0 hits");
    EXPECT_STREQ(lv_label_get_text(r->get_value(1)->obj), "0 hits");
    for (int i = 2; i < kel_histo_result::kRows; ++i)
        EXPECT_STREQ(lv_label_get_text(r->get_value(i)->obj), "--") << "row " << i;

    fill(2048, 300, 700);
    h.update_snap();
    deliver();
    EXPECT_STRNE(lv_label_get_text(r->get_value(2)->obj), "--");
    const std::string max_text = lv_label_get_text(r->get_value(2)->obj);
    EXPECT_NE(max_text.find('s'), std::string::npos) << "seconds for the horizontal type: " << max_text;

    h.set_type(2, false);
    fill(5000);
    r->refresh();
    EXPECT_EQ(lv_label_get_text(r->get_value(2)->obj), max_text) << "type 2 has no statistics: texts kept";
    kel_histo_result::close_all();
    EXPECT_TRUE(kel_histo_result::open_windows().empty());
}

class ZoomView : public AreaUiTest {
protected:
    void SetUp() override {
        AreaUiTest::SetUp();
        rig->x->set_zoom_enable(false, false);
        view = kel_area_zoom_view::get_instance(gScreen());
        view->set_wave_rect(0, 0, 1000, 400);
    }
    kel_area_zoom_view* view = nullptr;
    kel_area_zoom_control& z = kel_area_zoom_control::get_instance();
};

TEST_F(ZoomView, TheMarkerFollowsTheZoomTimebaseAtTheDefaultWindow) {
    EXPECT_TRUE(view->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_TRUE(view->get_handle(0)->has_flag(LV_OBJ_FLAG_HIDDEN));
    rig->x->set_zoom_enable(true, true);
    deliver();
    EXPECT_FALSE(view->has_flag(LV_OBJ_FLAG_HIDDEN));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(view->get_handle(i)->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_NEAR(z.get_right_pos() - z.get_left_pos(), 3.2 * 125, 1e-6);
    EXPECT_EQ((int)z.get_top_adc(), 3048);
    EXPECT_EQ((int)z.get_bottom_adc(), 1048);
    EXPECT_EQ(view->get_x(), 300);
    EXPECT_EQ(view->get_width(), 400);
    EXPECT_EQ(view->get_y(), 100);
    EXPECT_EQ(view->get_height(), 200);
    rig->x->set_zoom_enable(false, true);
    deliver();
    EXPECT_TRUE(view->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_TRUE(view->get_handle(3)->has_flag(LV_OBJ_FLAG_HIDDEN));
}

TEST_F(ZoomView, SubStepDragsAreLostAndAVerticalSlideOnTheLeftHandleMovesBothCodes) {
    rig->x->set_zoom_enable(true, true);
    deliver();
    const double left = z.get_left_pos(), top = z.get_top_adc(), bottom = z.get_bottom_adc();
    // 1000 columns over 1000 pixels and 4000 codes over 400: a pixel is one column, ten codes.
    view->set_wave_rect(0, 0, 2000, 4000);
    view->area_drag(1, 0); // half a column
    view->area_drag(0, -0);
    EXPECT_DOUBLE_EQ(z.get_left_pos(), left);
    view->set_wave_rect(0, 0, 1000, 400);
    gesture(view->get_handle(2), 8, -2); // 20 codes up
    EXPECT_DOUBLE_EQ(z.get_top_adc(), top + 20);
    EXPECT_DOUBLE_EQ(z.get_bottom_adc(), bottom + 20);
    EXPECT_DOUBLE_EQ(z.get_left_pos(), left);
}

// At a ratio of 1 the frame is the whole view: its veil and its right handle lie over the level
// labels at the view's right edge (made before the frame, so drawn under it). The frame follows
// the zoomed window as a marker does, so that is no layout fault of the labels.
TEST_F(ZoomView, AtRatioOneTheFrameLiesOverTheLevelLabelsAsAMarker) {
    auto* level = new kel_label(gScreen(), 16, "2V");
    lv_obj_move_background(level->obj);
    level->set_pos(975, 150);
    rig->x->set_zoom_enable(true, true);
    deliver();
    z.set_hor_mul(1, true);
    deliver();
    ASSERT_EQ(view->get_x(), 0);
    ASSERT_EQ(view->get_width(), 1000);
    lv_obj_update_layout(gScreen()->obj);
    for (const auto& f : lv_layout_check(gScreen()->obj, lv_area_t{0, 0, 1023, 599}))
        EXPECT_NE(f.kind, lv_layout_fault_kind::covered) << lv_layout_fault_line(f);
    level->close();
}

} // namespace
