// The toolbar, the launcher and the toolbar editor on the simulated board: the stored list and
// its layout, the area-drawing button that the gesture model may refuse, launches from the
// launcher, and the editor's ticks, clear, default and drag.
#include "core/acquire/AcquireControl.h"
#include "data/language/GestureAimModel.h"
#include "ui/10_3_inch/toolbar/app_table.h"
#include "tests/ui/10_3_inch/channel/channel_ui_rig.h"
#include "ui/10_3_inch/toolbar/kel_app_btn.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/toolbar/kel_apps.h"
#include "ui/10_3_inch/toolbar/kel_shortcut_tool.h"
#include "ui/10_3_inch/toolbar/kel_toolbar_control.h"
#include "ui/10_3_inch/toolbar/kel_toolbar_edit_win.h"
#include "ui/10_3_inch/toolbar/kel_toolbar_out_btn.h"
#include "ui/10_3_inch/main_ui/kel_top_bar.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"

#include <array>
#include <filesystem>

namespace {

std::array<int, kAppCount> g_launches;

class Toolbar : public osc::test::ChannelUi {
protected:
    static void SetUpTestSuite() {
        ChannelUi::SetUpTestSuite();
        kel_toolbar_control::instance().init();
        GestureAimModel::create();
        GestureAimModel::instance()->queries() = {[] { return false; }, [] {
            AcquireControl* a = get_acquire_controller();
            return a ? static_cast<int>(a->get_acq_mode()) : 0;
        }};
    }
    void SetUp() override {
        ChannelUi::SetUp();
        g_launches.fill(0);
        auto& p = get_main_screen_parts();
        for (int id = 0; id < kAppCount; ++id)
            if (std::function<void()>* action = main_screen_app_action(p, id))
                *action = [id] { g_launches[static_cast<std::size_t>(id)]++; };
        set_list({19, 1, 0, 6});
        get_acquire_controller()->set_acq_mode(0, false);
        GestureAimModel::instance()->store(GESTURE_AIM_OFF);
        std::filesystem::remove(b.adc.link.root.host(kLogoPic));
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        tool = new kel_shortcut_tool(gScreen());
        deliver();
    }
    void TearDown() override {
        get_main_screen_parts() = main_screen_parts{};
        ChannelUi::TearDown();
    }
    static void set_list(std::initializer_list<int> ids) {
        kel_toolbar_control& c = kel_toolbar_control::instance();
        c.clear_app_ids();
        int i = 0;
        for (int id : ids)
            c.set_app_id(i++, static_cast<std::uint8_t>(id), false);
        kel_toolbar_notify();
    }
    static std::vector<int> stored() {
        std::vector<int> v;
        for (int i = 0; i < kToolbarSlots; ++i)
            if (kel_toolbar_control::instance().get_app_id(i) != kEmptySlot)
                v.push_back(kel_toolbar_control::instance().get_app_id(i));
        return v;
    }
    // (id, x) of the toolbar buttons shown, in slot order.
    static std::vector<std::pair<int, int>> shown() {
        std::vector<std::pair<int, int>> v;
        for (auto* b : toolbar_btns()) {
            EXPECT_FALSE(b->has_flag(LV_OBJ_FLAG_HIDDEN));
            v.emplace_back(b->app_id, b->get_x());
        }
        return v;
    }
    static void click(kel_obj* o) {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        o->send_event(LV_EVENT_CLICKED, nullptr);
    }
    kel_shortcut_tool* tool = nullptr;
};

using Places = std::vector<std::pair<int, int>>;

TEST_F(Toolbar, DefaultListBesideEitherLogo) {
    EXPECT_EQ(shown(), (Places{{19, 640}, {1, 693}, {0, 746}, {6, 799}})) << "customised logo: from 640";
    b.adc.link.root.write(kLogoPic, "png");
    tool->update_layout();
    EXPECT_EQ(shown(), (Places{{19, 764}, {1, 817}, {0, 870}, {6, 923}})) << "standard logo: from 764";
    int hidden = 0;
    for (auto* btn : shortcut_btns())
        hidden += btn->has_flag(LV_OBJ_FLAG_HIDDEN) ? 1 : 0;
    EXPECT_EQ(hidden, kAppCount - 4);
}

TEST_F(Toolbar, EmptySlotsAreSkippedAndABadListReadsAsTheDefault) {
    set_list({8, 50, 3, 50, 50});
    deliver();
    EXPECT_EQ(shown(), (Places{{8, 640}, {3, 693}})) << "decode and counter side by side";
    set_list({8, 20, 49, 3});
    deliver();
    EXPECT_EQ(shown(), (Places{{8, 640}, {3, 693}})) << "ids 20..49 are not applications";
    EXPECT_FALSE(kel_toolbar_control::instance().set_app_id(0, 51, false)) << "a byte above 50 fails the check";
    EXPECT_EQ(stored(), (std::vector<int>{19, 1, 0, 6}));
}

TEST_F(Toolbar, AButtonRunsItsApplicationAndTheLauncherForwardsToIt) {
    click(shortcut_btns()[3]);
    EXPECT_EQ(g_launches[3], 1) << "a hidden toolbar button still launches";
    kel_apps* apps = nullptr;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        apps = kel_apps::new_del_instance(gScreen());
    }
    ASSERT_NE(apps, nullptr);
    ASSERT_EQ(apps->app_btns.size(), static_cast<std::size_t>(kAppCount));
    EXPECT_EQ(apps->app_btns[10]->get_x(), 10 + 64);
    EXPECT_EQ(apps->app_btns[10]->get_y(), 10 + 80);
    click(apps->app_btns[3]);
    click(apps->app_btns[16]);
    EXPECT_EQ(g_launches[3], 2);
    EXPECT_EQ(g_launches[16], 1);
    EXPECT_EQ(apps_windows().size(), 1u) << "a launch leaves the launcher open";
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    EXPECT_EQ(kel_apps::new_del_instance(gScreen()), nullptr);
    EXPECT_TRUE(apps_windows().empty());
}

// A caption too long for one line of its button takes two lines when its words break so (both
// lines on the button), or else scrolls in a label as wide as the button, its text inside the
// button's frame.
TEST_F(Toolbar, ALongCaptionWrapsOrScrollsInsideItsButtonsFrame) {
    kel_apps* apps = nullptr;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        apps = kel_apps::new_del_instance(gScreen());
    }
    ASSERT_NE(apps, nullptr);
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    lv_obj_update_layout(lv_scr_act());
    int long_captions = 0;
    for (kel_app_btn* b : apps->app_btns) {
        if (!b->label || lv_obj_get_width(b->label->obj) != 60)
            continue;
        ++long_captions;
        const char* text = lv_label_get_text(b->label->obj);
        lv_area_t area;
        lv_obj_get_content_coords(b->label->obj, &area);
        if (lv_label_get_long_mode(b->label->obj) == LV_LABEL_LONG_WRAP) {
            const lv_font_t* font = lv_obj_get_style_text_font(b->label->obj, LV_PART_MAIN);
            ASSERT_NE(font, nullptr);
            EXPECT_LE(lv_area_get_height(&area), 2 * font->line_height) << text;
            EXPECT_GE(area.x1, b->obj->coords.x1) << text;
            EXPECT_LE(area.x2, b->obj->coords.x2) << text;
            EXPECT_LE(area.y2, b->obj->coords.y2) << text << ": both lines on the button";
            continue;
        }
        EXPECT_EQ(lv_label_get_long_mode(b->label->obj), LV_LABEL_LONG_SCROLL_CIRCULAR) << text;
        EXPECT_GE(area.x1, b->obj->coords.x1 + 4) << text;
        EXPECT_LE(area.x2, b->obj->coords.x2 - 4) << text;
    }
    EXPECT_GT(long_captions, 0) << "no caption too long for one line";
    EXPECT_EQ(kel_apps::new_del_instance(gScreen()), nullptr);
}

TEST_F(Toolbar, AreaDrawingRefusedWhileAveragingStaysUncheckedEverywhere) {
    kel_apps* apps = nullptr;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        apps = kel_apps::new_del_instance(gScreen());
    }
    kel_toolbar_out_btn* area = shortcut_btns()[kAreaDrawApp];
    drain_prompts();
    get_acquire_controller()->set_acq_mode(3, false);
    click(area);
    deliver();
    EXPECT_FALSE(area->is_checked());
    EXPECT_FALSE(apps->app_btns[kAreaDrawApp]->is_checked());
    EXPECT_EQ(GestureAimModel::get_gesture_aim(GestureAimModel::instance()), GESTURE_AIM_OFF);
    EXPECT_FALSE(last_prompt().empty()) << "the refusal prompt";
    get_acquire_controller()->set_acq_mode(0, false);
    click(apps->app_btns[kAreaDrawApp]);
    deliver();
    EXPECT_TRUE(area->is_checked()) << "allowed now: the launcher's button reaches the toolbar's";
    EXPECT_TRUE(apps->app_btns[kAreaDrawApp]->is_checked());
    EXPECT_EQ(GestureAimModel::get_gesture_aim(GestureAimModel::instance()), GESTURE_AIM_ON);
}

class Editor : public Toolbar {
protected:
    void SetUp() override {
        Toolbar::SetUp();
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        ed = kel_toolbar_edit_win::new_del_instance(gScreen());
        ASSERT_NE(ed, nullptr);
    }
    void tick(int id) {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        ed->grid_btns[static_cast<std::size_t>(id)]->send_event(LV_EVENT_CLICKED, nullptr);
        deliver();
    }
    static std::vector<int> row_ids() {
        std::vector<int> v;
        for (auto* r : row_btns())
            v.push_back(r->app_id);
        return v;
    }
    kel_toolbar_edit_win* ed = nullptr;
};

TEST_F(Editor, AFifthTickIsRefusedAndUntickingClosesTheGap) {
    EXPECT_EQ(row_ids(), (std::vector<int>{19, 1, 0, 6}));
    tick(3);
    EXPECT_FALSE(ed->grid_btns[3]->is_checked()) << "a fifth application is unticked again";
    EXPECT_EQ(stored(), (std::vector<int>{19, 1, 0, 6}));
    tick(1);
    EXPECT_EQ(stored(), (std::vector<int>{19, 0, 6}));
    EXPECT_EQ(shown(), (Places{{19, 640}, {0, 693}, {6, 746}})) << "the toolbar redraws";
    EXPECT_EQ(row_ids(), (std::vector<int>{19, 0, 6}));
    EXPECT_EQ(row_btns()[1]->get_x(), 74);
    tick(3);
    EXPECT_EQ(stored(), (std::vector<int>{19, 0, 6, 3})) << "a tick appends";
}

TEST_F(Editor, ClearAndDefault) {
    click(ed->clear_btn);
    for (int i = 0; i < kToolbarSlots; ++i)
        ASSERT_EQ(kel_toolbar_control::instance().get_app_id(i), kEmptySlot) << i;
    deliver();
    EXPECT_TRUE(shown().empty());
    for (auto* g : ed->grid_btns)
        EXPECT_FALSE(g->is_checked());
    click(ed->default_btn);
    EXPECT_EQ(stored(), (std::vector<int>{19, 1, 0, 6}));
    EXPECT_TRUE(ed->grid_btns[19]->is_checked());
    EXPECT_TRUE(ed->grid_btns[6]->is_checked());
    EXPECT_FALSE(ed->grid_btns[3]->is_checked());
}

TEST_F(Editor, DraggingOverARestingNeighbourSwapsAndStores) {
    kel_toolbar_edit_btn* first = row_btns()[0];
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    first->press_at(30);
    first->drag_to(50); // x 30: 44 px from its neighbour at 74, snap distance 30
    EXPECT_EQ(stored(), (std::vector<int>{19, 1, 0, 6})) << "still too far";
    first->drag_to(80); // x 60: within the snap distance 35 of the neighbour resting at 74
    EXPECT_EQ(stored(), (std::vector<int>{1, 19, 0, 6}));
    EXPECT_EQ(row_btns()[1], first);
    ASSERT_GE(toolbar_btns().size(), 2u);
    EXPECT_EQ(toolbar_btns()[0]->app_id, 1) << "the toolbar's buttons follow";
    // They slide into the toolbar's own 53 px slots (from 640 beside the customised logo).
    lv_tick_inc(300);
    lv_timer_handler();
    EXPECT_EQ(toolbar_btns()[0]->get_x(), 640);
    EXPECT_EQ(toolbar_btns()[1]->get_x(), 693);
    EXPECT_EQ(toolbar_btns()[3]->get_x(), 799);
    first->release();
    EXPECT_EQ(first->get_x(), 74) << "released into its new slot";
    EXPECT_EQ(row_btns()[0]->get_x(), 10);
}

TEST_F(Editor, OpensAndClosesAsOne) {
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    EXPECT_EQ(kel_toolbar_edit_win::new_del_instance(gScreen()), nullptr);
    EXPECT_EQ(kel_toolbar_edit_win::open_instance(), nullptr);
}

} // namespace
