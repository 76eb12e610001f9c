// The region trigger on the waveform: the zone panel turning a drawn or pressed rectangle into
// zone A or B, the zone drawings following drags and scale changes, and the settings window
// following the zones.
#include <cmath>
#include <string>
#include <vector>

#include "data/language/GestureAimModel.h"
#include "data/language/LanguagePromptMessage.h"
#include "data/language/PromptManager.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_line.h"
#include "toolkit/lv_layout_check.h"
#include "ui/10_3_inch/trigger/kel_trigger_area_bodder.h"
#include "ui/10_3_inch/trigger/kel_trigger_area_draw.h"
#include "ui/10_3_inch/trigger/kel_trigger_area_menu.h"
#include "ui/10_3_inch/trigger/kel_trigger_area_set.h"
#include "ui/10_3_inch/trigger/trigger_area_geometry.h"
#include "tests/ui/10_3_inch/trigger/trigger_ui_fixture.h"

TriggerLevelLinks trigger_core_links(YControl* y, XControl* x);

namespace osc::test {
namespace {

constexpr int kDisplayW = 1000, kDisplayH = 400;
constexpr double kScalePs = 1e6;                           // 1 us a division
constexpr double kNsPerPixel = kScalePs * 8 / kDisplayW / 1000; // 8 ns
constexpr double kLeftNs = -kScalePs * 4 / 1000;

class AreaTriggerTest : public TriggerUiTest {
  protected:
    static void SetUpTestSuite() {
        TriggerUiTest::SetUpTestSuite();
        create_y_controller();
    }
    void SetUp() override {
        TriggerUiTest::SetUp();
        TriggerLevelLinks l = trigger_core_links(get_y_controller(), nullptr);
        l.timebase = [](int, bool) { return TriggerTimebase{true, kScalePs, 0}; };
        l.current_channel = [] { return 0; };
        t->set_level_links(l);
        for (int zone = 0; zone < 2; zone++) {
            t->set_area_trg_switch(zone, 0, false);
            t->set_area_trg_src(zone, 0, false);
            t->set_area_trg_mode(zone, (TriggerAreaMode_)0, false);
        }
        for (int ch = 0; ch < 4; ch++)
            get_y_controller()->get_model(ch)->set_unit(0, false);
        trigger_area_display() = [](int* w, int* h) {
            *w = kDisplayW;
            *h = kDisplayH;
            return true;
        };
        bg = kel_obj_sample::wrap(lv_obj_create(lv_scr_act()));
        bg->set_size(1010, 420);
        lv_obj_update_layout(bg->obj);
        creat_trigger_area_draw(bg, 0);
        creat_trigger_area_draw(bg, 1);
        settle();
        pop_prompts();
    }
    void TearDown() override {
        close_area_set();
        close_area_menu();
        bg->close();
        settle();
        trigger_area_display() = trigger_main_window_area_size;
        t->set_level_links(trigger_base_links());
        TriggerUiTest::TearDown();
    }
    static void click(kel_obj* o) { o->send_event(LV_EVENT_CLICKED, nullptr); }
    static kel_trigger_area_draw* zone(int z) { return trig_area_draw[z].load(); }
    static TriggerAreaInfo bounds(int z) {
        TriggerAreaInfo b;
        get_trigger_controller()->get_trigger_area(z, &b);
        return b;
    }
    static double volts_per_pixel(int ch) {
        TriggerAreaScreen s{0, 0, 0, 1, 0, 0, kDisplayW, kDisplayH};
        TriggerAreaInfo b;
        get_trigger_controller()->screen_to_trigger_area(s, &b, ch, false);
        return b.v_y0 - b.v_y1;
    }
    static std::vector<std::string> pop_prompts() {
        std::vector<std::string> out;
        PromptItem item;
        for (bool tip : {false, true})
            while (PromptManager::instance().pop_all(&item, tip))
                out.push_back(item.text);
        return out;
    }
    // A rectangle drawn on the background and taken as a zone with panel button b.
    void draw_as(int b, int x0, int y0, int x1, int y1) {
        creat_trigger_area_set(bg, x0, y0, x1, y1, 0, 0);
        ASSERT_NE(trig_area_set(), nullptr);
        click(trig_area_set()->buttons[b]);
        settle();
    }

    kel_obj* bg = nullptr;
};

TEST_F(AreaTriggerTest, DrawnRectangleBecomesTheChosenZone) {
    draw_as(kel_trigger_area_set::kIntersectA, 103, 50, 303, 150);
    EXPECT_EQ(trig_area_set(), nullptr) << "the panel closes";
    EXPECT_EQ(t->get_area_trg_switch(0), 1);
    EXPECT_EQ(t->get_area_trg_mode(0), 0);
    EXPECT_NEAR(bounds(0).t_x0, kLeftNs + 100 * kNsPerPixel, 1e-3);
    EXPECT_NEAR(bounds(0).t_x1, kLeftNs + 300 * kNsPerPixel, 1e-3);
    kel_trigger_area_draw* a = zone(0);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->has_flag(LV_OBJ_FLAG_HIDDEN));
    // Exactly over the drawn rectangle.
    EXPECT_EQ(a->get_x(), 103);
    EXPECT_EQ(a->get_y(), 50);
    EXPECT_EQ(a->get_width(), 201);
    EXPECT_EQ(a->get_height(), 101);

    draw_as(kel_trigger_area_set::kDisjointB, 503, 200, 603, 300);
    EXPECT_EQ(t->get_area_trg_switch(1), 1);
    EXPECT_EQ(t->get_area_trg_mode(1), 1);
    EXPECT_EQ(t->get_area_trg_switch(0), 1) << "zone A stays";
    EXPECT_EQ(zone(1)->get_x(), 503);

    // A zone changed elsewhere (a remote command) while the panel is open closes the panel.
    creat_trigger_area_set(bg, 10, 10, 50, 50, 0, 0);
    t->set_trigger_area(1, true, -1000, 0.5, 1000, -0.5);
    settle();
    EXPECT_EQ(trig_area_set(), nullptr);

    // A tap draws nothing and closes an open panel.
    creat_trigger_area_set(bg, 10, 10, 50, 50, 0, 0);
    creat_trigger_area_set(bg, 20, 20, 20, 20, 0, 0);
    EXPECT_EQ(trig_area_set(), nullptr);
}

// A zone's tag shows whole over the zone's top left corner, however narrow or low the zone the
// user drew, and comes and goes with its zone.
TEST_F(AreaTriggerTest, TagShowsWholeInANarrowZone) {
    struct Case {
        const char* name;
        int x0, y0, x1, y1;
    };
    const Case cases[] = {{"narrow", 600, 150, 605, 250}, {"narrower than its letter's reach", 600, 150, 607, 250},
                          {"low", 300, 100, 500, 104}, {"wide", 103, 50, 303, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        draw_as(kel_trigger_area_set::kIntersectB, c.x0, c.y0, c.x1, c.y1);
        kel_trigger_area_draw* b = zone(1);
        ASSERT_NE(b, nullptr);
        lv_obj_update_layout(bg->obj);
        EXPECT_EQ(b->tag->obj->coords.x1, b->obj->coords.x1);
        EXPECT_EQ(b->tag->obj->coords.y1, b->obj->coords.y1);
        const lv_area_t screen{0, 0, 1023, 599};
        // From the screen, as the program's layout report walks it: the zone and its tag are
        // parts of one window there.
        for (const auto& f : lv_layout_check(lv_obj_get_screen(bg->obj), screen))
            EXPECT_NE(f.text, "B") << lv_layout_fault_line(f);
    }
    t->set_area_trg_switch(1, 0, true);
    settle();
    EXPECT_TRUE(zone(1)->tag->has_flag(LV_OBJ_FLAG_HIDDEN)) << "the tag goes with its zone";
}

// A zone goes where the user drew it, over whatever the waveform area shows there: the level
// labels down the area's right side were made before it and lie under its see-through face and
// under its tag. A rectangle drawn up the labels' column from one label's row past the top, then
// taken as zone B, leaves a sliver of a zone with its frame across the label's letters; the
// label is not covered by a cover of the layout, the zone is a marker of its bounds.
TEST_F(AreaTriggerTest, AZoneOverALevelLabelIsAMarkerNotACover) {
    struct Case {
        const char* name;
        int x0, y0, x1, y1;
    };
    // The label's text lies at 940..957 x 44..62 of the background's content.
    const Case cases[] = {{"a sliver up the labels' column", 948, 53, 951, -32},
                          {"its tag on the label", 942, 46, 971, 120},
                          {"wide over the label", 900, 20, 990, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* level = new kel_label(bg, 16, "1V");
        lv_obj_move_background(level->obj);
        level->set_pos(940, 44);
        draw_as(kel_trigger_area_set::kIntersectB, c.x0, c.y0, c.x1, c.y1);
        ASSERT_NE(zone(1), nullptr);
        lv_obj_update_layout(bg->obj);
        lv_area_t over;
        ASSERT_TRUE(_lv_area_intersect(&over, &zone(1)->obj->coords, &level->obj->coords)) << "the zone lies on it";
        for (const auto& f : lv_layout_check(lv_obj_get_screen(bg->obj), lv_area_t{0, 0, 1023, 599}))
            EXPECT_NE(f.obj, level->obj) << lv_layout_fault_line(f);
        level->close();
    }
}

TEST_F(AreaTriggerTest, PressedZoneMovesToTheOtherOrGoesOff) {
    draw_as(kel_trigger_area_set::kIntersectA, 103, 50, 303, 150);
    const TriggerAreaInfo a = bounds(0);
    zone(0)->send_event(LV_EVENT_PRESSED, nullptr);
    ASSERT_NE(trig_area_set(), nullptr);
    EXPECT_EQ(trig_area_set()->origin, 1);
    EXPECT_TRUE(trig_area_set()->outline->has_flag(LV_OBJ_FLAG_HIDDEN)) << "the zone shows the rectangle";
    click(trig_area_set()->buttons[kel_trigger_area_set::kIntersectB]);
    settle();
    EXPECT_EQ(t->get_area_trg_switch(0), 0);
    EXPECT_EQ(t->get_area_trg_switch(1), 1);
    // The same rectangle, not one shifted by the drawing area's inset.
    EXPECT_NEAR(bounds(1).t_x0, a.t_x0, 1e-3);
    EXPECT_NEAR(bounds(1).t_x1, a.t_x1, 1e-3);
    EXPECT_NEAR(bounds(1).v_y0, a.v_y0, 1e-6);
    EXPECT_TRUE(zone(0)->has_flag(LV_OBJ_FLAG_HIDDEN));

    zone(1)->send_event(LV_EVENT_PRESSED, nullptr);
    ASSERT_NE(trig_area_set(), nullptr);
    click(trig_area_set()->buttons[kel_trigger_area_set::kCancel]);
    settle();
    EXPECT_EQ(t->get_area_trg_switch(1), 0);
    EXPECT_EQ(trig_area_set(), nullptr);
}

TEST_F(AreaTriggerTest, CancellingADrawnRectangleEndsTheDrawing) {
    if (!GestureAimModel::instance())
        GestureAimModel::create();
    GestureAimModel* aim = GestureAimModel::instance();
    ASSERT_EQ(GestureAimModel::set_gesture_aim(aim, GESTURE_AIM_ON), 1);
    draw_as(kel_trigger_area_set::kCancel, 103, 50, 303, 150);
    EXPECT_EQ(GestureAimModel::get_gesture_aim(aim), GESTURE_AIM_OFF) << "the area tool is off again";
    EXPECT_EQ(t->get_area_trg_switch(0), 0);
    // A zone pressed and cancelled goes off; the tool (off) stays as it is.
    draw_as(kel_trigger_area_set::kIntersectA, 103, 50, 303, 150);
    zone(0)->send_event(LV_EVENT_PRESSED, nullptr);
    ASSERT_NE(trig_area_set(), nullptr);
    click(trig_area_set()->buttons[kel_trigger_area_set::kCancel]);
    settle();
    EXPECT_EQ(t->get_area_trg_switch(0), 0);
    EXPECT_EQ(GestureAimModel::get_gesture_aim(aim), GESTURE_AIM_OFF);
}

TEST_F(AreaTriggerTest, DragMovesTheBoundsByThePixelsWorth) {
    draw_as(kel_trigger_area_set::kIntersectA, 103, 50, 303, 150);
    const TriggerAreaInfo before = bounds(0);
    const double vpp = volts_per_pixel(0);
    kel_trigger_area_draw* a = zone(0);
    a->drag_dx = 10;
    a->drag_dy = 5;
    a->send_event(LV_EVENT_PRESSING, nullptr);
    const TriggerAreaInfo after = bounds(0);
    EXPECT_NEAR(after.t_x0 - before.t_x0, 10 * kNsPerPixel, 1e-2);
    EXPECT_NEAR(after.t_x1 - before.t_x1, 10 * kNsPerPixel, 1e-2);
    EXPECT_NEAR(after.v_y0 - before.v_y0, -5 * vpp, vpp / 100);
    EXPECT_NEAR(after.v_y1 - before.v_y1, -5 * vpp, vpp / 100);
    settle();
    EXPECT_EQ(a->get_x(), 113);
    EXPECT_EQ(a->get_y(), 55);
}

TEST_F(AreaTriggerTest, PanelStaysBesideTheRectangleInsideTheParent) {
    creat_trigger_area_set(bg, 900, 350, 1000, 410, 0, 0);
    kel_trigger_area_set* p = trig_area_set();
    ASSERT_NE(p, nullptr);
    const int w = p->get_width(), h = p->get_height();
    EXPECT_EQ(p->get_x(), 900 - w) << "left of a rectangle near the right and bottom edges";
    EXPECT_EQ(p->get_y(), 420 - h - 3);
    EXPECT_FALSE(p->outline->has_flag(LV_OBJ_FLAG_HIDDEN));

    creat_trigger_area_set(bg, 950, 10, 1000, 50, 0, 0);
    EXPECT_EQ(p->get_x(), 1010 - w - 3) << "flush with the right edge near it only";
    EXPECT_EQ(p->get_y(), 50);

    creat_trigger_area_set(bg, 300, 20, 100, 10, 0, 0);
    EXPECT_EQ(p->get_x(), 300) << "corners in any order";
    EXPECT_EQ(p->get_y(), 20);
}

// Drawn on the full area, then a pane opened under the waveform: the panel stood below the new
// bottom, and its rectangle's pixels no longer mean the times and voltages it was drawn over.
TEST_F(AreaTriggerTest, PanelClosesWhenTheAreaItWasDrawnOnTakesANewSize) {
    creat_trigger_area_set(bg, 800, 300, 900, 330, 0, 0);
    ASSERT_NE(trig_area_set(), nullptr);
    bg->set_size(1010, 420);
    settle();
    settle();
    EXPECT_NE(trig_area_set(), nullptr) << "the same size again is no change";

    bg->set_size(1010, 230);
    settle(); // the new size is laid out
    settle(); // and the panel closes on the next pass
    EXPECT_EQ(trig_area_set(), nullptr);
    EXPECT_EQ(t->get_area_trg_switch(0), 0) << "no zone made of the stale rectangle";

    creat_trigger_area_set(bg, 100, 20, 200, 60, 0, 0);
    ASSERT_NE(trig_area_set(), nullptr) << "drawn again on the new area";
    EXPECT_LE(trig_area_set()->get_y() + trig_area_set()->get_height(), 230);
}

TEST_F(AreaTriggerTest, ZoneRedrawsWhenItsOwnChannelsScaleChanges) {
    t->set_area_trg_src(0, 2, true);
    draw_as(kel_trigger_area_set::kIntersectA, 103, 100, 303, 200);
    const int h = zone(0)->get_height();
    YModel* ch3 = get_y_controller()->get_model(2);
    ch3->set_scale((int8_t)(ch3->get_scale() + 1), true);
    settle();
    EXPECT_NE(zone(0)->get_height(), h) << "the same volts over another scale";
    ch3->set_scale((int8_t)(ch3->get_scale() - 1), true);
    settle();
    EXPECT_EQ(zone(0)->get_height(), h);
}

TEST_F(AreaTriggerTest, SettingsWindowFollowsTheZones) {
    draw_as(kel_trigger_area_set::kIntersectB, 103, 50, 303, 150);
    open_area_menu(gScreen());
    kel_trigger_area_menu* m = trig_area_menu();
    ASSERT_NE(m, nullptr);
    settle();
    // A second open centres the one window.
    m->set_pos(0, 0);
    open_area_menu(gScreen());
    EXPECT_EQ(trig_area_menu(), m);
    EXPECT_NE(m->get_x(), 0);

    // Zone A on a channel with a current probe reads in amperes at once.
    get_y_controller()->get_model(1)->set_unit(1, true);
    pick(m->src_a, 1);
    EXPECT_EQ(t->get_area_trg_src(0), 1);
    const std::string ay0 = m->bounds[2]->get_text(), ay1 = m->bounds[3]->get_text();
    EXPECT_EQ(ay0.back(), 'A') << ay0;
    EXPECT_EQ(ay1.back(), 'A') << ay1;

    // Dragging zone B updates its four boxes.
    std::vector<std::string> before;
    for (int i = 4; i < 8; i++)
        before.push_back(m->bounds[i]->get_text());
    zone(1)->drag_dx = 20;
    zone(1)->drag_dy = 10;
    zone(1)->send_event(LV_EVENT_PRESSING, nullptr);
    settle();
    for (int i = 4; i < 8; i++)
        EXPECT_NE(m->bounds[i]->get_text(), before[i - 4]) << "box " << i;

    // A press on the waveform beside the window closes it, as the other settings windows do.
    window_press_dispatch(5, 300);
    settle();
    EXPECT_EQ(trig_area_menu(), nullptr);
}

TEST_F(AreaTriggerTest, KnobOnALeftBoundStopsBeforeTheRightOne) {
    open_area_menu(gScreen());
    kel_trigger_area_menu* m = trig_area_menu();
    const double step = kScalePs / 125 / 1000; // one time step, ns
    t->set_trigger_area(0, true, -1000, 1, -1000 + 3 * step, -1);
    pop_prompts();
    kel_trigger_area_bodder* ax0 = m->bounds[0];
    for (int i = 0; i < 3; i++) {
        ax0->event_value = kel_knob_box::kStepUp;
        ax0->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    EXPECT_NEAR(bounds(0).t_x0, -1000 + step, 1e-6) << "two steps kept between the bounds";
    EXPECT_EQ(pop_prompts(), std::vector<std::string>{LanguagePromptMessage::instance().get_text("MSG_WARNING_LIMIT")});
    settle();
    EXPECT_STREQ(m->bounds[0]->get_text(), "-992.00ns");
}

} // namespace
} // namespace osc::test
