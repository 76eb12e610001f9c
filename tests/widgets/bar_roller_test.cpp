// Bars and sliders under a scripted pointer, rollers, the popups closed by outside presses and
// slide pictures.
#include <string>
#include <vector>

#include "board/api/input_records.h"
#include "widgets/kel_bar.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_roller.h"
#include "widgets/kel_slide_img_base.h"
#include "widgets/kel_slider.h"
#include "widgets/popup_registry.h"
#include "tests/widgets/value_widget_fixture.h"

namespace osc::test {
namespace {

class BarTest : public ValueWidgetTest {
protected:
    void SetUp() override {
        ValueWidgetTest::SetUp();
        // Presses that wander do not scroll the screen here: they stay presses of the bar.
        gScreen()->clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    }
    void TearDown() override {
        popup_list().clear();
        popup_anchor_list().clear();
        ValueWidgetTest::TearDown();
    }
    // One pointer read after the screen's layout is current, as between two UI cycles.
    void press(lv_coord_t x, lv_coord_t y, bool down) {
        lv_obj_update_layout(lv_scr_act());
        read(x, y, down);
    }
    lv_area_t coords(kel_obj* o) {
        lv_obj_update_layout(lv_scr_act());
        lv_area_t a;
        lv_obj_get_coords(o->obj, &a);
        return a;
    }
};

TEST_F(BarTest, SliderHoldsItsValueInsideTheRange) {
    auto* s = new kel_slider(gScreen(), "Level", 200, 0, 0, "%", 60, 200, 80);
    EXPECT_EQ(s->get_value(), 80);
    EXPECT_STREQ(lv_label_get_text(s->value_label->obj), "80");
    s->set_value(500);
    EXPECT_EQ(s->get_value(), 200);
    EXPECT_STREQ(lv_label_get_text(s->value_label->obj), "200");
    EXPECT_EQ(s->bar->get_x(), 100);

    auto* bare = new kel_slider(gScreen(), "Level", 200, 4, 1, "%", 50, 100, 0);
    EXPECT_EQ(bare->value_label, nullptr);
    bare->set_pos(0, 300);
    EventCounter ev;
    ev.watch(bare);
    const lv_area_t a = coords(bare->bar->fill);
    tap((lv_coord_t)(a.x1 + 20), (lv_coord_t)((a.y1 + a.y2) / 2));
    EXPECT_EQ(bare->get_value(), 10);
    EXPECT_GE(ev.value_changed, 1) << "no labels, still told";
}

TEST_F(BarTest, DragAndTapsFollowThePointer) {
    auto* b = new kel_bar(gScreen(), 300, true, 0, 100, 0, true);
    b->set_pos(100, 200);
    ASSERT_EQ(b->knob->get_width(), 20);
    EventCounter ev;
    ev.watch(b);
    const lv_area_t f = coords(b->fill);
    const lv_coord_t y = (lv_coord_t)((f.y1 + f.y2) / 2);
    // Held on the track at 140 px from the fill's left edge: the knob follows.
    press((lv_coord_t)(f.x1 + 140), y, true);
    press((lv_coord_t)(f.x1 + 140), y, true);
    EXPECT_EQ(b->get_value(), 50);
    EXPECT_EQ(b->knob->get_x(), 140);
    press((lv_coord_t)(f.x1 + 140), y, false);
    EXPECT_EQ(b->get_value(), 46) << "the tap that ends it takes the whole track";

    // Taps that end beyond either end give the limits.
    press((lv_coord_t)(f.x1 + 60), y, true);
    press((lv_coord_t)(f.x1 - 50), y, false);
    EXPECT_EQ(b->get_value(), 0);
    press((lv_coord_t)(f.x1 + 60), y, true);
    press((lv_coord_t)(f.x1 + 400), y, false);
    EXPECT_EQ(b->get_value(), 100);
    EXPECT_GE(ev.value_changed, 4);

    b->set_value(150);
    EXPECT_EQ(b->get_value(), 100);
    b->set_range(0, 0);
    b->set_value(7);
    EXPECT_EQ(b->get_value(), 0) << "empty range";
    EXPECT_EQ(b->knob->get_x(), 0);
}

TEST_F(BarTest, DegenerateWidthsTakeTapsWithoutDividingByZero) {
    // A knob as wide as the track, and a bar not sized yet: every press gives the minimum.
    auto* narrow = new kel_bar(gScreen(), 20, true, 5, 10, 2, true);
    narrow->set_pos(100, 100);
    auto* unsized = new kel_bar(gScreen(), 0, true, 5, 10, 2, true);
    unsized->set_pos(100, 300);
    struct Press {
        kel_bar* bar;
        int offset; // on the knob (dragged) or on the track (tapped)
    };
    for (const Press& p : {Press{narrow, 5}, Press{unsized, 5}, Press{unsized, 50}}) {
        p.bar->set_value(5);
        const lv_area_t a = coords(p.bar);
        const lv_coord_t x = (lv_coord_t)(a.x1 + p.offset), y = (lv_coord_t)((a.y1 + a.y2) / 2);
        press(x, y, true);
        press(x, y, true);
        press(x, y, false);
        EXPECT_EQ(p.bar->get_value(), 2) << p.offset;
    }
    auto* p = new kel_progress_bar(gScreen(), "Progress");
    p->set_value(50);
    EXPECT_EQ(p->bar->bar_width, 300);
    EXPECT_EQ(p->bar->fill->get_width(), 150);
    p->set_value(0);
    EXPECT_TRUE(p->bar->fill->has_flag(LV_OBJ_FLAG_HIDDEN)) << "nothing to fill";
}

TEST_F(BarTest, TimeRollerOptionsAndInfiniteTurn) {
    auto* t = new kel_time_roller(gScreen());
    char buf[8];
    struct Hour {
        uint16_t index;
        const char* text;
    };
    for (const Hour& h : {Hour{0, "00"}, Hour{1, "1"}, Hour{9, "9"}, Hour{23, "23"}}) {
        t->set_hour(h.index);
        t->get_hour_text(buf, sizeof buf);
        EXPECT_STREQ(buf, h.text);
    }
    t->set_minute(5);
    t->get_minute_text(buf, sizeof buf);
    EXPECT_STREQ(buf, "05");
    EXPECT_EQ(t->minute_roller->get_x(), t->hour_roller->get_x() + t->hour_roller->get_width());

    EventCounter ev;
    ev.watch(t);
    t->set_hour(23);
    knob(t->hour_roller, LV_KEY_DOWN);
    EXPECT_EQ(t->get_hour(), 0);
    t->get_hour_text(buf, sizeof buf);
    EXPECT_STREQ(buf, "00");
    EXPECT_EQ(ev.value_changed, 1);
}

// An owner that unregisters its popup when it is deleted and may close a second popup then.
struct PopupOwner {
    kel_obj* popup = nullptr;
    kel_obj* also_close = nullptr;
    int deleted = 0;
    // A popup still open when its owner goes is closed first: its delete handler reads the owner.
    ~PopupOwner() {
        if (!deleted && popup && popup->obj)
            popup->close();
    }
    void open(int16_t x, int16_t y, kel_obj* anchor) {
        popup = new kel_img(gScreen(), 100, 100, 0xFF404040);
        popup->set_pos(x, y);
        register_popup(popup, anchor);
        lv_obj_add_event_cb(popup->obj, on_delete, LV_EVENT_DELETE, this);
    }
    static void on_delete(lv_event_t* e) {
        auto* self = (PopupOwner*)lv_event_get_user_data(e);
        self->deleted++;
        unregister_popup(self->popup);
        if (self->also_close && self->also_close->obj && !self->also_close->is_pending_destroy())
            self->also_close->close();
    }
};

TEST_F(BarTest, OutsidePressesClosePopupsButNotTheirAnchors) {
    auto* anchor = new kel_img(gScreen(), 40, 40, 0xFF808080);
    anchor->set_pos(600, 100);
    PopupOwner a, b;
    a.open(100, 100, anchor);
    b.open(300, 100, nullptr);
    lv_obj_update_layout(lv_scr_act());

    close_popups_outside(620, 120); // a's anchor: a stays; b closes
    EXPECT_EQ(a.deleted, 0);
    EXPECT_EQ(b.deleted, 1);
    close_popups_outside(150, 150); // inside a
    EXPECT_EQ(a.deleted, 0);
    close_popups_outside(100, 150); // a's border counts as outside
    EXPECT_EQ(a.deleted, 1);
    EXPECT_TRUE(popup_list().empty());
    EXPECT_TRUE(popup_anchor_list().empty());
}

TEST_F(BarTest, APopupClosingAnotherInItsDeleteHandlerEndsTheWalkCleanly) {
    PopupOwner a, b, c;
    a.open(100, 100, nullptr);
    b.open(300, 100, nullptr);
    c.open(500, 100, nullptr);
    // c is walked first; its owner also closes a, which the walk then finds unregistered.
    c.also_close = a.popup;
    lv_obj_update_layout(lv_scr_act());
    close_popups_outside(350, 150); // inside b only
    EXPECT_EQ(c.deleted, 1);
    EXPECT_EQ(a.deleted, 1);
    EXPECT_EQ(b.deleted, 0);
    ASSERT_EQ(popup_list().size(), 1u);
    EXPECT_EQ(popup_list()[0], b.popup);
    obj_destroy_release();
}

struct SlidePicture : kel_slide_img_base {
    using kel_slide_img_base::kel_slide_img_base;
    void on_click() override { calls.push_back("click"); }
    void on_slide_down() override { calls.push_back("down"); }
    void on_slide_up() override { calls.push_back("up"); }
    std::vector<std::string> calls;
};

TEST_F(BarTest, TheClickEndingASlideIsNoTap) {
    auto* p = new SlidePicture(gScreen(), "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/bar/wks.png");
    p->set_pos(100, 100);
    GestureEvent g;
    g.type = 8;
    lv_event_send(p->obj, (lv_event_code_t)get_event_gesture(), &g);
    tap_obj(p);
    EXPECT_EQ(p->calls, (std::vector<std::string>{"down"}));
    tap_obj(p);
    g.type = 5; // a slide left is none of its gestures
    lv_event_send(p->obj, (lv_event_code_t)get_event_gesture(), &g);
    tap_obj(p);
    EXPECT_EQ(p->calls, (std::vector<std::string>{"down", "click", "click"}));
}

} // namespace
} // namespace osc::test
