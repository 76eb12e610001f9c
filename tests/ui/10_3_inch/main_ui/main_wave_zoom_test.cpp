// The zoom view of the main waveform window: its time labels, its factor boxes and switch, and
// what switching it off gives back to the overlays.
#include "tests/ui/10_3_inch/main_ui/main_wave_win_fixture.h"

namespace {

using osc::test::child_of_type;
using osc::test::hidden;
using osc::test::MainWaveWindow;
using osc::test::text_of;

TEST_F(MainWaveWindow, ZoomTimeLabelsSplitTheZoomedSpanInEight) {
    auto& l = get_area_dock_links();
    l.zoom_left_time = [] { return -4e-6; };
    l.zoom_right_time = [] { return 4e-6; };
    win->update_zoom_x_labels();
    const char* expect[7] = {"-3µs", "-2µs", "-1µs", "0s", "1µs", "2µs", "3µs"};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(text_of(win->zoom_x_labels, i), expect[i]) << i;
    l.zoom_left_time = nullptr;
    l.zoom_right_time = nullptr;
}

// The zoom row takes new texts after its layout (a zoom factor change moves the zoomed span
// without resizing anything): the labels shown stay whole, inside the row and apart, at
// every window width the dock gives the main window, and all of them show where they fit.
TEST_F(MainWaveWindow, ZoomTimeLabelsStayApartAndWholeAtEveryWidth) {
    auto& acq = wave_display_hooks().acquisition;
    const auto zoom_on = acq.zoom_on;
    acq.zoom_on = [] { return true; };
    x->set_zoom_enable(true, true);
    auto& l = get_area_dock_links();
    auto span = [&l](double left, double right) {
        l.zoom_left_time = [left] { return left; };
        l.zoom_right_time = [right] { return right; };
    };
    struct Case {
        const char* name;
        double laid_l, laid_r; // the span when the row was laid out
        double l, r;           // the span it shows afterwards
        int all_from;          // from this window width on all seven labels fit
    } cases[] = {
        {"longer texts", 0, 8e-9, 30.419e-3, 33.619e-3, 1006},
        {"around zero", 0, 8e-9, -4e-6, 4e-6, 503},
        {"negative", 0, 8e-9, -1.2345, -1.2344, 1006},
        {"shorter texts", 30.419e-3, 33.619e-3, -4e-6, 4e-6, 503},
    };
    for (int16_t w : {1006, 503, 335, 251, 201, 167, 143, 125, 111}) {
        for (const Case& c : cases) {
            span(c.laid_l, c.laid_r);
            win->update_zoom_x_labels();
            root_dock_cont->set_pos_size(7, 44, w, 463);
            settle();
            win->wave_win->update_layers(true);
            win->on_layout();
            span(c.l, c.r);
            win->update_zoom_x_labels();
            lv_obj_update_layout(win->obj);
            const lv_area_t row = win->zoom_x_labels->obj->coords;
            const lv_area_t* prev = nullptr;
            int shown = 0;
            for (kel_label* lab : win->zoom_x_labels->labels) {
                if (hidden(lab))
                    continue;
                const lv_area_t& a = lab->obj->coords;
                shown++;
                EXPECT_GE(a.x1, row.x1) << w << " " << c.name;
                EXPECT_LE(a.x2, row.x2) << w << " " << c.name;
                if (prev) {
                    EXPECT_GT(a.x1, prev->x2) << w << " " << c.name << ": " << lv_label_get_text(lab->obj);
                }
                prev = &a;
            }
            EXPECT_GE(shown, w >= c.all_from ? 7 : 1) << w << " " << c.name; // all seven, or some
        }
    }
    l.zoom_left_time = nullptr;
    l.zoom_right_time = nullptr;
    acq.zoom_on = zoom_on;
    x->set_zoom_enable(false, true);
    settle();
}

TEST_F(MainWaveWindow, ZoomOffHidesZoomPartsAndGivesOverlaysTheDrawingRectangle) {
    x->set_zoom_enable(false, true);
    settle();
    win->refresh();
    EXPECT_TRUE(hidden(win->zoom_x_labels));
    EXPECT_TRUE(hidden(win->zoom_y_labels));
    EXPECT_TRUE(hidden(win->zoom_title));
    EXPECT_EQ(win->overlay_rect[0], win->x_off);
    EXPECT_EQ(win->overlay_rect[2], win->wave_w);
    EXPECT_EQ(win->overlay_rect[3], win->wave_h);
}

// The zoom view carries its two factor boxes; the switch in the title bar turns the zoom
// timebase on and off and follows it.
TEST_F(MainWaveWindow, ZoomFactorBoxesAndSwitchFollowTheZoomTimebase) {
    auto* sw = child_of_type<kel_zoom_switch>(win->get_title_bar());
    auto* hor = child_of_type<kel_zoom_hor_mul>(win->get_background());
    auto* ver = child_of_type<kel_zoom_ver_mul>(win->get_background());
    ASSERT_NE(sw, nullptr);
    ASSERT_NE(hor, nullptr);
    ASSERT_NE(ver, nullptr);
    x->set_zoom_enable(false, true);
    settle();
    win->refresh();
    EXPECT_FALSE(sw->is_checked());
    EXPECT_TRUE(hidden(hor));
    EXPECT_TRUE(hidden(ver));
    lv_event_send(sw->obj, LV_EVENT_CLICKED, nullptr);
    settle();
    win->refresh();
    EXPECT_TRUE(x->is_zoom_enabled());
    EXPECT_TRUE(sw->is_checked());
    EXPECT_FALSE(hidden(hor));
    EXPECT_FALSE(hidden(ver));
    EXPECT_STREQ(hor->get_title_text(),
                 LanguageDialogContent::instance().get_text("DIALOG_CONTENT_HORIZ_ZOOM").c_str());
    x->set_zoom_enable(false, true);
    settle();
    win->refresh();
    EXPECT_FALSE(sw->is_checked());
    EXPECT_TRUE(hidden(hor));
}

// Both factor boxes with their buttons stay inside the window: side by side with a gap of 20 at
// full width, and drawn closer (captions cut to their texts) in a window docked beside another,
// each "X" at the start of its field.
TEST_F(MainWaveWindow, ZoomFactorBoxesFitTheWindowWidth) {
    auto* hor = child_of_type<kel_zoom_hor_mul>(win->get_background());
    auto* ver = child_of_type<kel_zoom_ver_mul>(win->get_background());
    ASSERT_NE(hor, nullptr);
    ASSERT_NE(ver, nullptr);
    x->set_zoom_enable(true, true);
    auto& acq = wave_display_hooks().acquisition;
    const auto zoom_on = acq.zoom_on;
    acq.zoom_on = [] { return true; };
    for (int16_t w : {1000, 500}) {
        root_dock_cont->set_pos_size(7, 44, w, 458);
        settle();
        win->wave_win->update_layers(true);
        win->update_zoom_title();
        lv_obj_update_layout(win->obj);
        ASSERT_FALSE(hidden(ver)) << w;
        const lv_area_t& box = win->get_background()->obj->coords;
        const lv_area_t& h = hor->obj->coords;
        const lv_area_t& v = ver->obj->coords;
        EXPECT_LT(h.x2, v.x1) << w;
        for (kel_obj* o : std::initializer_list<kel_obj*>{hor->minus_btn, ver->plus_btn, ver->minus_btn})
            EXPECT_LE(o->obj->coords.x2, box.x2) << w;
        // The "X" before each factor stays at its field's start when the field moves left.
        for (kel_zoom_mul_box* b : std::initializer_list<kel_zoom_mul_box*>{hor, ver})
            EXPECT_EQ(b->mul_label->obj->coords.x1, b->edit->obj->coords.x1 + 2) << w;
        if (w == 1000)
            EXPECT_EQ(ver->get_x(), hor->get_x2() + 20);
    }
    acq.zoom_on = zoom_on;
    x->set_zoom_enable(false, true);
    settle();
}

} // namespace
