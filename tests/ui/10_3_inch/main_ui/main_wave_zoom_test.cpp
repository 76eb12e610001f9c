// The zoom view of the main waveform window: its time labels, its factor boxes and switch, and
// what switching it off gives back to the overlays.
#include "tests/ui/10_3_inch/main_ui/main_wave_win_fixture.h"

#include <array>

#include "plugins/timing_analyze/AnalyzeControl.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_inform.h"
#include "ui/10_3_inch/timing_analyze/timing_analyze_windows.h"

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

// The zoom view's X cursor lines run from its top to its foot, not the main view's height on from
// the zoom view's top (down past the window and the screen).
TEST_F(MainWaveWindow, ZoomCursorLinesAreAsTallAsTheZoomView) {
    auto& acq = wave_display_hooks().acquisition;
    const auto zoom_on = acq.zoom_on;
    x->set_zoom_enable(true, true);
    acq.zoom_on = [] { return true; };
    settle();
    win->wave_win->update_layers(true);
    win->on_layout();
    auto& c = get_cursor_dock_links();
    const auto xa = c.xa_index, xb = c.xb_index;
    c.xa_index = [](int) { return 400; };
    c.xb_index = [](int) { return 600; };
    win->update_zoom_cursor_pos();
    const WaveLayer l1 = win->wave_win->layer(1);
    ASSERT_TRUE(l1.active);
    ASSERT_GT(l1.height, 0);
    for (kel_cursor_line* line : {win->zoom_cursor_xa, win->zoom_cursor_xb})
        EXPECT_EQ(line->get_height(), l1.height);
    c.xa_index = xa;
    c.xb_index = xb;
    acq.zoom_on = zoom_on;
    x->set_zoom_enable(false, true);
    settle();
    win->wave_win->update_layers(true);
    win->on_layout();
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

// A press in the zoom view starts no rectangle: a slide or a tap there while the area tool is
// on hands nothing to the trigger zones, also when an earlier rectangle left its corners.
TEST_F(MainWaveWindow, AreaPressInTheZoomViewDrawsNoRectangle) {
    std::vector<std::array<int, 4>> handed;
    fakes.install(get_trigger_dock_links().set_trigger_area,
                  [&](int x0, int y0, int x1, int y1) { handed.push_back({x0, y0, x1, y1}); });
    auto& acq = wave_display_hooks().acquisition;
    const auto zoom_on = acq.zoom_on;
    acq.zoom_on = [] { return true; };
    x->set_zoom_enable(true, true);
    settle();
    win->wave_win->update_layers(true);
    const WaveLayer l0 = win->wave_win->layer(0);
    ASSERT_TRUE(l0.active && win->wave_win->layer(1).active);
    GestureAimModel::set_gesture_aim(GestureAimModel::instance(), GESTURE_AIM_ON);
    win->area_press(100, 20);
    win->area_drag(200, (int16_t)(l0.height - 10));
    win->area_release();
    ASSERT_EQ(handed.size(), 1u) << "a rectangle drawn in the main view";
    struct Case {
        const char* name;
        int16_t drag_x, drag_y; // where the finger is while pressed (a tap: where it came down)
    } cases[] = {{"tap", 330, (int16_t)(l0.height + 30)}, {"slide", 400, (int16_t)(l0.height + 60)}};
    for (const Case& c : cases) {
        win->area_press(c.drag_x, (int16_t)(l0.height + 30));
        win->area_drag(c.drag_x, c.drag_y);
        win->area_release();
        EXPECT_EQ(handed.size(), 1u) << c.name;
        EXPECT_TRUE(hidden(win->area_line)) << c.name;
    }
    // The next press in the main view draws again.
    win->area_press(50, 10);
    win->area_drag(90, 40);
    win->area_release();
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[1], (std::array<int, 4>{50, 10, 93, 40}));
    GestureAimModel::set_gesture_aim(GestureAimModel::instance(), GESTURE_AIM_OFF);
    acq.zoom_on = zoom_on;
    x->set_zoom_enable(false, true);
    settle();
}

// The analysis totals keep their corner of the window (20 in, 120 up from the foot) unless the
// zoom view's factor boxes lie there; then they keep their row and step right, past the boxes,
// so that both read whole and the boxes can be tapped. A window too narrow for that leaves them
// out while it is that small.
TEST_F(MainWaveWindow, AnalysisTotalsKeepClearOfTheZoomFactorBoxes) {
    ASSERT_TRUE(analyze_controller_init());
    AnalyzeControl* c = AnalyzeControl::instance();
    c->model().analyze_state->set(ANALYZE_ON, false);
    const timing_analyze_dock_links links = timing_analyze_dock_program_links();
    auto& acq = wave_display_hooks().acquisition;
    const auto zoom_on = acq.zoom_on;
    auto* hor = child_of_type<kel_zoom_hor_mul>(win->get_background());
    auto* ver = child_of_type<kel_zoom_ver_mul>(win->get_background());
    ASSERT_TRUE(hor && ver);
    enum Place { corner, beside_boxes, left_out };
    struct Case {
        const char* name;
        int16_t w, h; // the main window's size
        bool zoom;
        Place place;
    } cases[] = {
        {"whole area, zoom off", 1000, 463, false, corner},
        {"whole area, zoom on", 1000, 463, true, corner},
        {"short, zoom off", 503, 240, false, corner},
        {"low, zoom on", 1000, 300, true, corner},
        {"wide and short", 1000, 240, true, beside_boxes},
        {"wide and shorter", 800, 200, true, beside_boxes},
        {"half wide and short", 503, 240, true, left_out},
    };
    kel_dock_cont* leaf = win->dock_cont; // the window's own place in the dock, whatever else docked
    ASSERT_NE(leaf, nullptr);
    int16_t was[4];
    leaf->get_pos_size(&was[0], &was[1], &was[2], &was[3]);
    for (const Case& k : cases) {
        x->set_zoom_enable(k.zoom, true);
        acq.zoom_on = [z = k.zoom] { return z; };
        leaf->set_pos_size(7, 44, k.w, k.h);
        settle();
        win->wave_win->update_layers(true);
        win->on_layout();
        links.layout_overlay(win);
        kel_analyze_inform_win* o = kel_analyze_inform_win::instance();
        ASSERT_NE(o, nullptr) << k.name;
        lv_obj_update_layout(win->obj);
        EXPECT_EQ(hidden(o), k.place == left_out) << k.name;
        if (k.place == left_out)
            continue;
        const lv_area_t& bg = win->get_background()->obj->coords;
        const lv_area_t& a = o->obj->coords;
        EXPECT_TRUE(_lv_area_is_in(&a, &bg, 0)) << k.name << ": whole in the window";
        EXPECT_EQ(a.y1 - bg.y1, lv_area_get_height(&bg) - 120) << k.name << ": on its own row";
        if (k.place == corner) {
            EXPECT_EQ(a.x1 - bg.x1, 20) << k.name;
        } else {
            EXPECT_EQ(a.x1, ver->obj->coords.x2 + 1 + 20) << k.name << ": past the boxes";
        }
        for (kel_obj* b : std::initializer_list<kel_obj*>{hor, ver}) {
            lv_area_t common;
            EXPECT_TRUE(hidden(b) || !_lv_area_intersect(&common, &a, &b->obj->coords)) << k.name;
        }
    }
    kel_analyze_inform_win::hide();
    c->model().analyze_state->set(ANALYZE_OFF, false);
    acq.zoom_on = zoom_on;
    x->set_zoom_enable(false, true);
    leaf->set_pos_size(was[0], was[1], was[2], was[3]);
    settle();
}

} // namespace
