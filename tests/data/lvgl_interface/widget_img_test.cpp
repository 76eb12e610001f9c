// Widget bases, wrappers of foreign objects, picture buffers, image buttons, lines and wheel.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_color_wheel.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_img_data.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_line.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "data/lvgl_interface/kel_widget_title.h"
#include "thirdpart/lvgl/port/lv_port_picture.h"
#include "tests/data/lvgl_interface/ui_fixture.h"

namespace osc::test {
namespace {

class WidgetTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        gScreen_reset_for_test();
        // Small pictures of our own for the paths the widgets open.
        put_picture(kDisabledPicture, 8, 8, 0x80808080);
        put_picture(kSwitchOff, 20, 10, 0xFF0000FF);
        put_picture(kSwitchOffHold, 20, 10, 0xFF00FF00);
        put_picture(kSwitchOffHover, 20, 10, 0xFFFF0000);
    }
    void TearDown() override {
        UiTest::TearDown();
        gScreen_reset_for_test();
    }
    void put_picture(const char* ipath, int w, int h, uint32_t argb) {
        std::filesystem::create_directories(std::filesystem::path(root.host(ipath)).parent_path());
        std::vector<uint32_t> px((size_t)w * h, argb);
        ASSERT_EQ(save_png_file(w, h, (const uint8_t*)px.data(), ipath), 0);
    }
};

// A 40 x 30 frame whose row r is coloured r.
kel_img_data* rows_frame() {
    auto* d = kel_img_data::buffer(40, 30, nullptr);
    for (int y = 0; y < 30; y++)
        d->draw_hline(0, y, 39, 0xFF000000u | (uint32_t)y);
    return d;
}
uint32_t row_of(const kel_img_data& d, int y) { return d.pixels()[(size_t)y * d.width()] & 0xFF; }

TEST_F(WidgetTest, WrapFindsTheOwnerOrMakesOneSample) {
    auto* label = new kel_label(scr);
    EXPECT_EQ(kel_obj_sample::wrap(label->obj), label);
    EXPECT_EQ(kel_obj_sample::wrap(nullptr), nullptr);
    lv_obj_t* box = lv_obj_create(scr);
    lv_obj_create(box);
    kel_obj* s = gScreen();
    EXPECT_EQ(gScreen(), s);
    EXPECT_EQ(s->obj, scr);
    kel_obj* boxw = kel_obj_sample::wrap(box);
    kel_obj* c1 = boxw->get_child_obj(0);
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(boxw->get_child_obj(0), c1);
    EXPECT_EQ(c1->get_parent_obj(), boxw);
    EXPECT_EQ(boxw->get_child_obj(5), nullptr);
    EXPECT_EQ(label->get_parent_obj(), s);
}

TEST_F(WidgetTest, ParentlessWidgetSitsOnASwallowingBackdrop) {
    auto* w = new kel_widget(nullptr);
    lv_obj_t* back = lv_obj_get_parent(w->obj);
    lv_obj_t* top = lv_disp_get_layer_top(disp);
    ASSERT_EQ(lv_obj_get_parent(back), top);
    lv_obj_update_layout(back);
    EXPECT_EQ(lv_obj_get_width(back), 1024);
    EXPECT_EQ(lv_obj_get_height(back), 600);
    EXPECT_EQ(lv_obj_get_style_bg_color(back, LV_PART_MAIN).full & 0xFFFFFF, 0x9E9E9Eu);
    EXPECT_EQ(lv_obj_get_style_bg_opa(back, LV_PART_MAIN), 229);
    EXPECT_TRUE(lv_obj_has_flag(back, LV_OBJ_FLAG_CLICKABLE)) << "stray touches end on the backdrop";
    EXPECT_TRUE(w->has_flag(LV_OBJ_FLAG_WIDGET_1));
    w->close();
    EXPECT_EQ(lv_obj_get_child_cnt(top), 0u);
    EXPECT_EQ(kel_obj::deferred_count(), 2u);
    obj_destroy_release();

    auto* parent = new kel_widget(gScreen());
    auto* child = new kel_widget(parent);
    EXPECT_EQ(lv_obj_get_parent(child->obj), parent->obj);
    child->close();
    EXPECT_TRUE(lv_obj_is_valid(parent->obj)) << "a widget with a parent goes alone";
    parent->close();
}

TEST_F(WidgetTest, DisabledOverlayComesAndGoes) {
    auto* w = new kel_widget(gScreen());
    w->set_size(100, 40);
    w->set_disabled(true);
    ASSERT_NE(w->disabled_overlay, nullptr);
    kel_img* first = w->disabled_overlay;
    w->set_disabled(true);
    EXPECT_EQ(w->disabled_overlay, first);
    EXPECT_EQ(lv_obj_get_child_cnt(w->obj), 1u);
    EXPECT_EQ(first->data->width(), 100);
    EXPECT_EQ(first->data->height(), 40);
    EXPECT_TRUE(w->is_disabled());
    // Enabling hides the overlay (views do it from cell updates, where nothing may be closed).
    w->set_disabled(false);
    EXPECT_FALSE(w->is_disabled());
    EXPECT_EQ(w->disabled_overlay, first);
    w->set_disabled(true);
    EXPECT_TRUE(w->is_disabled());
    EXPECT_EQ(lv_obj_get_child_cnt(w->obj), 1u);
    w->close();
}

TEST_F(WidgetTest, TitledWidgetCaptionAndDestructorLine) {
    auto* t = new kel_widget_title(gScreen(), "Volts");
    EXPECT_STREQ(t->get_title_text(), "Volts");
    EXPECT_GT(t->get_title_width(), 0);
    t->set_title("Amps");
    EXPECT_STREQ(t->get_title_text(), "Amps");
    t->close();
    testing::internal::CaptureStdout();
    obj_destroy_release();
    const std::string out = testing::internal::GetCapturedStdout();
    size_t first = out.find("kel_widget_title::~kel_widget_title()");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(out.find("kel_widget_title::~kel_widget_title()", first + 1), std::string::npos);
}

TEST_F(WidgetTest, StretchRepeatsOrDropsTheMiddle) {
    std::unique_ptr<kel_img_data> d(rows_frame());
    ASSERT_EQ(d->stretch_height(100), 1);
    ASSERT_EQ(d->height(), 100);
    int fifteen = 0;
    for (int y = 0; y < 100; y++)
        fifteen += row_of(*d, y) == 15;
    EXPECT_EQ(fifteen, 71);
    for (int y = 0; y < 15; y++)
        EXPECT_EQ(row_of(*d, y), (uint32_t)y);
    for (int y = 15; y < 30; y++)
        EXPECT_EQ(row_of(*d, y + 70), (uint32_t)y);

    std::unique_ptr<kel_img_data> s(rows_frame());
    ASSERT_EQ(s->stretch_height(10), 1);
    const uint32_t expect[10] = {0, 1, 2, 3, 4, 25, 26, 27, 28, 29};
    for (int y = 0; y < 10; y++)
        EXPECT_EQ(row_of(*s, y), expect[y]);

    std::unique_ptr<kel_img_data> a(rows_frame()), b(rows_frame());
    ASSERT_EQ(a->stretch_width(40), 1);
    EXPECT_EQ(std::memcmp(a->pixels(), b->pixels(), 40 * 30 * 4), 0);
    EXPECT_EQ(a->stretch_width(3000), -1) << "beyond the descriptor's 11 bits";
    EXPECT_EQ(a->stretch_height(0), -1);
    EXPECT_EQ(a->resize(0, 5), -1);
    EXPECT_EQ(a->width(), 40);
}

TEST_F(WidgetTest, ResizeAlwaysScalesFromTheOriginal) {
    std::unique_ptr<kel_img_data> d(rows_frame()), orig(rows_frame());
    ASSERT_EQ(d->resize(80, 61), 0);
    EXPECT_EQ(d->width(), 80);
    EXPECT_EQ(d->dsc->data_size, 80u * 61 * 4);
    ASSERT_EQ(d->resize(13, 7), 0);
    ASSERT_EQ(d->resize(40, 30), 0);
    EXPECT_EQ(std::memcmp(d->pixels(), orig->pixels(), 40 * 30 * 4), 0);
}

TEST_F(WidgetTest, PixelOperations) {
    std::unique_ptr<kel_img_data> d(kel_img_data::buffer(20, 5, nullptr));
    d->draw_hline(0, 0, 9, 0xFF112233);
    int n = 0;
    for (int i = 0; i < 100; i++)
        n += d->pixels()[i] == 0xFF112233;
    EXPECT_EQ(n, 10);
    d->fill_rect(15, 2, 20, 3, 0xFFFFFFFF);
    d->set_pixel(-1, 0, 1);
    d->set_pixel(20, 0, 1);
    for (int i = 20; i < 100; i++)
        EXPECT_EQ(d->pixels()[i], 0u) << i;
    d->edit_pixels()[50] = 0x80123456;
    d->set_color(0x00FF00);
    EXPECT_EQ(d->pixels()[50], 0x8000FF00u);
    std::unique_ptr<kel_img_data> small(kel_img_data::fill(10, 5, 0xFFFFFFFF));
    EXPECT_FALSE(d->set_color_by_mask(*small, 0xFF0000));
    std::unique_ptr<kel_img_data> mask(kel_img_data::buffer(20, 5, nullptr));
    mask->set_pixel(3, 1, 0xFF000000);
    EXPECT_TRUE(d->set_color_by_mask(*mask, 0x0000FF));
    EXPECT_EQ(d->pixels()[23] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(d->pixels()[24] & 0xFFFFFF, 0x00FF00u);
    std::unique_ptr<kel_img_data> none(kel_img_data::buffer(0, 5, nullptr));
    EXPECT_EQ(none->dsc, nullptr);
    EXPECT_FALSE(none->set_color(1));
}

// The picture drawn at (1, 1) over an opaque ground of 64 x 8 pixels.
std::vector<uint32_t> drawn(const kel_img_data& d) {
    std::vector<lv_color_t> buf(64 * 8);
    for (lv_color_t& c : buf)
        c.full = 0xFF204060;
    const tk_draw_target_t t{buf.data(), {0, 0, 63, 7}};
    tk_draw_set_target(&t);
    lv_draw_img_dsc_t ds;
    lv_draw_img_dsc_init(&ds);
    const lv_area_t at{1, 1, (lv_coord_t)d.width(), (lv_coord_t)d.height()};
    lv_draw_img(&at, &t.area, d.dsc, &ds);
    tk_draw_set_target(nullptr);
    std::vector<uint32_t> out;
    for (const lv_color_t& c : buf)
        out.push_back(c.full);
    return out;
}

// The renderer indexes a picture's transparent runs once it was drawn unchanged: whatever
// changes the picture afterwards, its next draw shows the new pixels, exactly as a fresh copy
// of it (never drawn before) is drawn. The frame: an opaque border, a half-transparent lining,
// a see-through middle.
TEST_F(WidgetTest, EveryChangeOfAPictureShowsInItsNextDraw) {
    const struct {
        const char* name;
        std::function<void(kel_img_data&)> change;
    } changes[] = {
        {"set_pixel", [](kel_img_data& d) { d.set_pixel(20, 3, 0xFF00FF00); }},
        {"fill_rect", [](kel_img_data& d) { d.fill_rect(10, 2, 30, 3, 0x80FF0000); }},
        {"draw_hline", [](kel_img_data& d) { d.draw_hline(0, 1, 39, 0xFF0000FF); }},
        {"draw_vline", [](kel_img_data& d) { d.draw_vline(20, 0, 5, 0x40123456); }},
        {"set_alpha opaque", [](kel_img_data& d) { d.set_alpha(0xFF); }},
        {"set_alpha half", [](kel_img_data& d) { d.set_alpha(0x80); }},
        {"set_color", [](kel_img_data& d) { d.set_color(0x00FF00); }},
        {"clear", [](kel_img_data& d) { d.clear(); }},
        {"fill_white", [](kel_img_data& d) { d.fill_white(); }},
        {"edit_pixels", [](kel_img_data& d) { d.edit_pixels()[2 * 40 + 20] = 0xFFABCDEF; }},
        {"set_format", [](kel_img_data& d) { d.set_format(LV_IMG_CF_TRUE_COLOR); }},
        {"stretch_width", [](kel_img_data& d) { d.stretch_width(50); }},
        {"stretch_height", [](kel_img_data& d) { d.stretch_height(4); }},
        {"resize", [](kel_img_data& d) { d.resize(30, 5); }},
    };
    std::vector<uint32_t> px(40 * 6, 0x00FFFFFF);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 40; x++) {
            if (y == 0 || y == 5 || x == 0 || x == 39)
                px[y * 40 + x] = 0xFF336699;
            else if (y == 1 || y == 4 || x == 1 || x == 38)
                px[y * 40 + x] = 0x80C08040;
        }
    for (const auto& c : changes) {
        std::unique_ptr<kel_img_data> d(kel_img_data::buffer(40, 6, px.data()));
        d->set_format(LV_IMG_CF_TRUE_COLOR_ALPHA);
        for (int i = 0; i < 3; i++)
            drawn(*d);
        c.change(*d);
        const kel_img_data fresh(*d);
        const std::vector<uint32_t> got = drawn(*d), want = drawn(fresh);
        const auto diff = std::mismatch(got.begin(), got.end(), want.begin());
        EXPECT_TRUE(diff.first == got.end()) << c.name << ": at (" << (diff.first - got.begin()) % 64 << ", "
                                              << (diff.first - got.begin()) / 64 << ") " << std::hex << *diff.first
                                              << " instead of " << *diff.second;
    }
}

TEST_F(WidgetTest, ImageKeepsItsStoredStretchThroughNewPictures) {
    auto* img = new kel_img(gScreen(), kSwitchOff);
    img->set_img_width(120);
    img->set_img_width(0); // ignored
    EXPECT_EQ(img->stretch_w, 120);
    img->set_src(kSwitchOffHold);
    EXPECT_EQ(img->data->width(), 120);
    EXPECT_EQ(img->data->pixels()[0], 0xFF00FF00u);
    EXPECT_EQ(get_picture(kSwitchOffHold)->width(), 20) << "the cache keeps the original";
    img->close();
}

TEST_F(WidgetTest, FilesOutsideThePictureFolderAreReadAgain) {
    put_picture("/mnt/mark.png", 4, 4, 0xFF0000FF);
    EXPECT_EQ(get_picture("/mnt/mark.png")->pixels()[0], 0xFF0000FFu);
    put_picture("/mnt/mark.png", 4, 4, 0xFF00FF00);
    EXPECT_EQ(get_picture("/mnt/mark.png")->pixels()[0], 0xFF00FF00u);
    EXPECT_FALSE(get_picture(nullptr)->valid());
}

TEST_F(WidgetTest, CheckableButtonTogglesOnClick) {
    int changes = 0;
    kel_img_set on{kSwitchOffHover, kSwitchOffHold, ""};
    auto* b = new kel_btn(gScreen(), on, kel_img_set{kSwitchOff, kSwitchOffHold, ""}, true);
    lv_obj_add_event_cb(b->obj, [](lv_event_t* e) { ++*(int*)lv_event_get_user_data(e); }, LV_EVENT_VALUE_CHANGED,
                        &changes);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 2; i++) {
        lv_event_send(b->obj, LV_EVENT_PRESSED, nullptr);
        EXPECT_EQ(b->data->pixels()[0], 0xFF00FF00u) << "hold picture while pressed";
        lv_event_send(b->obj, LV_EVENT_RELEASED, nullptr);
        lv_event_send(b->obj, LV_EVENT_CLICKED, nullptr);
        EXPECT_EQ(b->data->pixels()[0], i == 0 ? 0xFFFF0000u : 0xFF0000FFu);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("btn state = 1\r\nbtn state = 0\r\n"), std::string::npos);
    EXPECT_EQ(changes, 2);
    b->set_checked(true);
    EXPECT_EQ(changes, 2) << "setting the state never notifies";
    b->set_text("Go");
    EXPECT_GT(b->get_text_width(), 0);
    b->close();

    auto* sw = new kel_btn(gScreen());
    EXPECT_EQ(sw->normal_set.hold, kSwitchOffHold);
    lv_event_send(sw->obj, LV_EVENT_CLICKED, nullptr);
    EXPECT_FALSE(sw->is_checked()) << "not checkable";
    sw->close();
}

// Dragging by a scripted pointer: a moving image follows it, a tracking one stays and only
// reports the steps; a click leaves the group focus on the screen.
TEST_F(WidgetTest, DragHandlersFollowThePointer) {
    static lv_point_t point;
    static bool down;
    lv_group_t* g = lv_group_create();
    lv_group_set_default(g);
    lv_group_add_obj(g, gScreen()->obj);
    lv_indev_drv_t drv;
    lv_indev_drv_init(&drv);
    drv.type = LV_INDEV_TYPE_POINTER;
    drv.read_cb = [](lv_indev_drv_t*, lv_indev_data_t* d) {
        d->point = point;
        d->state = down ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
    };
    lv_indev_t* ptr = lv_indev_drv_register(&drv);
    // As on the main screen: a drag moves the image, never the screen under it.
    gScreen()->clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    auto step = [&](lv_coord_t x, lv_coord_t y, bool press) {
        point = {x, y};
        down = press;
        lv_indev_read_timer_cb(drv.read_timer);
    };
    auto* mover = new kel_img(gScreen(), 40, 40, 0xFF00FF00u);
    mover->set_pos(100, 100);
    mover->set_drag_move();
    mover->update_layout();
    step(110, 110, true);
    step(130, 125, true);
    step(150, 150, true);
    step(150, 150, false);
    EXPECT_EQ(mover->get_x(), 140);
    EXPECT_EQ(mover->get_y(), 140);
    EXPECT_EQ(lv_group_get_focused(g), gScreen()->obj) << "an image hands the focus on";

    auto* tracker = new kel_img(gScreen(), 40, 40, 0xFF0000FFu);
    tracker->set_pos(300, 100);
    tracker->set_drag_track();
    tracker->update_layout();
    step(310, 110, true);
    step(325, 104, true);
    EXPECT_EQ(tracker->drag_dx, 15);
    EXPECT_EQ(tracker->drag_dy, -6);
    EXPECT_EQ(tracker->drag_x, 315);
    EXPECT_EQ(tracker->get_x(), 300) << "a tracking image does not move";
    step(325, 104, false);
    mover->close();
    tracker->close();
    lv_indev_delete(ptr);
    lv_group_del(g);
}

TEST_F(WidgetTest, LinesAndColourWheel) {
    auto* l = new kel_line(gScreen());
    EXPECT_EQ(lv_obj_get_style_line_color(l->obj, LV_PART_MAIN).full, 0xFFC8C8C8u);
    EXPECT_EQ(lv_obj_get_style_line_opa(l->obj, LV_PART_MAIN), 255);
    l->set_points2(0, 0, 10, 10);
    lv_point_t* first = l->points;
    l->set_points2(5, 5, 20, 20);
    EXPECT_EQ(l->points, first);
    const lv_point_t five[5] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
    l->set_points(five, 5);
    l->set_points2(1, 2, 3, 4);
    EXPECT_EQ(l->points[1].y, 4);
    l->close();

    auto* w = new kel_color_wheel(gScreen());
    lv_colorwheel_set_rgb(w->obj, lv_color_hex(0xFF0000));
    EXPECT_EQ(w->get_rgb(), 0xFF0000u);
    w->close();
}

} // namespace
} // namespace osc::test
