// The window base: frame, exclusion, outside presses, title buttons, transparency, plotter.
#include <cmath>
#include <vector>

#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_wave_plotter.h"
#include "tests/widgets/window_fixture.h"
#include "tests/widgets/keyboard_fixture.h"

namespace osc::test {
namespace {

uint8_t g_opa = 0;

struct Win : kel_window {
    Win(int16_t th = kWindowTitleHeight) : kel_window(gScreen(), th) {}
    void on_press_outside() override { outside_presses++; }
    int outside_presses = 0;
};

TEST_F(WindowTest, WithoutTitleBarTheBackgroundTakesTitleAndButtons) {
    auto* w = new Win(0);
    EXPECT_FALSE(w->has_title);
    EXPECT_EQ(w->title_bar, nullptr);
    EXPECT_EQ(w->get_title_bar(), w->get_background());
    w->set_title("T");
    ASSERT_NE(w->get_title_label(), nullptr);
    EXPECT_EQ(lv_obj_get_parent(w->get_title_label()->obj), w->get_background()->obj);
    w->add_close_btn();
    EXPECT_EQ(lv_obj_get_parent(w->close_btn->obj), w->get_background()->obj);
    w->enable_title_drag(); // nothing to drag by
    w->update_language();   // no texts: nothing
    w->close();
}

TEST_F(WindowTest, ExclusionByLevel) {
    auto* a = new Win();
    a->set_exclude(5, false);
    auto* b = new Win();
    b->set_exclude(5, false);
    EXPECT_EQ(a->obj, nullptr) << "a second level-5 window closes the first";
    EXPECT_NE(b->obj, nullptr);
    auto* c = new Win();
    c->set_exclude(4, false);
    EXPECT_NE(b->obj, nullptr) << "a level-4 window leaves level 5 open";
    auto* d = new Win();
    d->set_exclude(5, false);
    EXPECT_EQ(b->obj, nullptr);
    EXPECT_EQ(c->obj, nullptr);
    EXPECT_NE(d->obj, nullptr);
    auto* e = new Win();
    e->set_exclude(5, true);
    EXPECT_EQ(d->obj, nullptr) << "coexist needs both";
    auto* f = new Win();
    f->set_exclude(5, true);
    EXPECT_NE(e->obj, nullptr) << "both coexist";
    auto* quiet = new Win(); // never calls set_exclude
    auto* g = new Win();
    g->set_exclude(1, false);
    EXPECT_NE(quiet->obj, nullptr);
    obj_destroy_release();
    EXPECT_EQ(window_vec().size(), 4u);
    for (kel_window* w : std::vector<kel_window*>(window_vec()))
        w->close();
    obj_destroy_release();
    EXPECT_TRUE(window_vec().empty());
}

TEST_F(WindowTest, OutsidePressesNewestFirst) {
    auto* old = new Win();
    old->set_size(200, 100);
    old->set_pos(600, 200);
    old->outside_close = true;
    old->notify_outside = true;
    auto* top = new Win();
    top->set_size(200, 100);
    top->set_pos(100, 200);
    lv_obj_update_layout(lv_disp_get_scr_act(disp));
    window_press_dispatch(150, 250); // inside the newest: older ones are spared
    EXPECT_NE(old->obj, nullptr);
    EXPECT_EQ(old->outside_presses, 0);
    for (uint16_t y : {30, 509}) {
        window_press_dispatch(10, y);
        EXPECT_NE(old->obj, nullptr) << y;
    }
    EXPECT_EQ(old->outside_presses, 2);
    window_press_dispatch(10, 44);
    EXPECT_EQ(old->obj, nullptr);
    auto* third = new Win();
    third->set_size(200, 100);
    third->set_pos(600, 200);
    third->outside_close = true;
    lv_obj_update_layout(lv_disp_get_scr_act(disp));
    window_press_dispatch(10, 508);
    EXPECT_EQ(third->obj, nullptr);

    auto* guarded = new Win();
    guarded->set_size(50, 50);
    guarded->outside_close = true;
    get_drop_list_services().press_in_drop_list = [](int, int) { return true; };
    window_press_dispatch(900, 300);
    EXPECT_NE(guarded->obj, nullptr) << "a press in an open drop list touches no window";
    guarded->close();
    top->close();
}

// Dragging the title bar moves the window with the pointer; while it is dragged, presses
// outside it leave it open.
TEST_F(KeyboardTest, TitleBarDragMovesTheWindow) {
    auto* w = new Win();
    w->set_size(300, 200);
    w->set_pos(100, 100);
    w->outside_close = true;
    w->enable_title_drag();
    lv_obj_update_layout(lv_disp_get_scr_act(disp));
    read(150, 118, true);
    read(170, 128, true);
    read(190, 148, true);
    EXPECT_TRUE(w->is_dragging());
    window_press_dispatch(900, 300);
    EXPECT_NE(w->obj, nullptr) << "a window being dragged stays open";
    read(190, 148, false);
    EXPECT_FALSE(w->is_dragging());
    EXPECT_EQ(w->get_x(), 140);
    EXPECT_EQ(w->get_y(), 130);
    w->close();
}

// A dragged window stays where it was dragged through later layouts, whether it was placed or
// centred when it opened; a window pushed back onto the screen stays there too.
TEST_F(KeyboardTest, ADraggedWindowKeepsItsPlaceAtTheNextLayout) {
    for (bool centred : {false, true}) {
        auto* w = new Win();
        w->set_size(300, 200);
        if (centred)
            w->center();
        else
            w->set_pos(100, 100);
        w->enable_title_drag();
        lv_obj_t* scr = lv_disp_get_scr_act(disp);
        lv_obj_update_layout(scr);
        const int x0 = w->get_x(), y0 = w->get_y();
        read(x0 + 50, y0 + 18, true);
        read(x0 + 70, y0 + 28, true);
        read(x0 + 90, y0 + 48, true);
        read(x0 + 90, y0 + 48, false);
        lv_obj_mark_layout_as_dirty(w->obj);
        lv_obj_update_layout(scr);
        EXPECT_EQ(w->get_x(), x0 + 40) << (centred ? "centred" : "placed");
        EXPECT_EQ(w->get_y(), y0 + 30) << (centred ? "centred" : "placed");
        w->set_size(300, 700);  // taller than the screen: its top goes to the screen's top
        w->keep_on_screen();
        lv_obj_mark_layout_as_dirty(w->obj);
        lv_obj_update_layout(scr);
        EXPECT_EQ(w->get_y(), 0) << (centred ? "centred" : "placed");
        EXPECT_EQ(w->get_x(), x0 + 40) << (centred ? "centred" : "placed");
        w->close();
    }
}

// A drag toward an edge stops there, also when the pointer moves on in steps that come before
// the window's last move has been laid out: each step is held to where the window is now.
TEST_F(KeyboardTest, ADragInStepsStopsAtTheScreensEdge) {
    auto* w = new Win();
    w->set_size(840, 550);
    w->set_pos(92, 25);
    w->enable_title_drag();
    lv_obj_update_layout(lv_disp_get_scr_act(disp));
    read(800, 43, true);
    for (int y = 47; y <= 71; y += 4)
        read(800, y, true);
    read(800, 71, false);
    lv_obj_update_layout(lv_disp_get_scr_act(disp));
    EXPECT_EQ(w->get_y(), 600 - 550) << "the window's foot stops at the screen's last row";
    w->close();
}

TEST_F(WindowTest, SettingButtonPlaces) {
    struct Case {
        bool close, help;
        int16_t x;
    } cases[] = {{true, true, -88}, {true, false, -44}, {false, true, -44}, {false, false, 0}};
    for (const auto& c : cases) {
        auto* w = new Win();
        if (c.close)
            w->add_close_btn();
        if (c.help)
            w->add_help_btn();
        const uint32_t before = lv_obj_get_child_cnt(w->title_bar->obj);
        w->add_setting_btn();
        lv_obj_t* s = lv_obj_get_child(w->title_bar->obj, (int32_t)before);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(lv_obj_get_style_x(s, LV_PART_MAIN), c.x) << c.close << c.help;
        if (c.help) {
            EXPECT_EQ(lv_obj_get_style_x(w->help_btn->obj, LV_PART_MAIN), c.close ? -44 : 0);
        }
        w->close();
    }
}

TEST_F(WindowTest, TransparencyFollowsTheSetting) {
    get_display_window_services().get_win_opa = [] { return g_opa; };
    for (uint8_t t : {0, 255, 100}) {
        g_opa = t;
        auto* w = new Win();
        w->set_size(300, 200);
        w->update();
        ASSERT_TRUE(w->get_background()->data->valid());
        EXPECT_EQ(w->get_background()->data->pixels()[50 * 300 + 150] >> 24, 255u - t);
        EXPECT_EQ(w->get_background()->data->width(), 300);
        EXPECT_EQ(w->get_background()->data->height(), 200 - kWindowTitleHeight);
        w->close();
    }
}

TEST_F(WindowTest, CloseButtonRunsTheHookThenCloses) {
    struct Hooked : kel_window {
        Hooked() : kel_window(gScreen(), kWindowTitleHeight) { add_close_btn(); }
        void on_close() override { hooked++; }
        int hooked = 0;
    };
    auto* w = new Hooked();
    lv_event_send(w->close_btn->obj, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(w->hooked, 1);
    EXPECT_EQ(w->obj, nullptr);
}

TEST_F(WindowTest, MenuTextsAndFallbacks) {
    auto* w = new kel_window(gScreen(), kWindowTitleHeight, "MODAL_WIN", true, true, false);
    ASSERT_NE(w->get_title_label(), nullptr);
    EXPECT_STREQ(lv_label_get_text(w->get_title_label()->obj), "Confirm");
    EXPECT_STREQ(w->row_text(3), "No");
    EXPECT_STREQ(w->row_text(9), "without menu");
    EXPECT_EQ(w->fill_options(0), 2);
    EXPECT_STREQ(w->option_texts[1], "menu error");
    w->close();
}

TEST_F(WindowTest, PlotterFlatForDegenerateInput) {
    std::vector<int16_t> sine(1024);
    for (int i = 0; i < 1024; i++)
        sine[i] = (int16_t)(32767 * std::sin(2 * 3.14159265 * i / 1024));
    auto* p = new kel_wave_plotter(gScreen(), 200, 100);
    p->plot(sine.data(), 1024, 32767, 0);
    EXPECT_LT(p->get_points()[50].y, 50) << "a quarter period is the crest";
    p->plot(sine.data(), 1024, 32767, 90);
    EXPECT_LT(p->get_points()[0].y, 5);
    auto* low = new kel_wave_plotter(gScreen(), 200, 3);
    low->plot(sine.data(), 1024, 32767, 0);
    for (auto& pt : low->get_points())
        ASSERT_EQ(pt.y, 1);
    p->plot(sine.data(), 1024, 10, 0); // full scale below half
    for (auto& pt : p->get_points())
        ASSERT_EQ(pt.y, 50);
    p->plot(nullptr, 0, 32767, 0);
    for (auto& pt : p->get_points())
        ASSERT_EQ(pt.y, 50);
    p->close();
    low->close();
}

} // namespace
} // namespace osc::test
