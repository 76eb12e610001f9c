// The MARK_SET and NAVIGATION windows and the mark list with its monitor on the memory display.
#include "core/hardware/DeferredActions.h"
#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/search/kel_event_list_mark.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/search/kel_mark_list_monitor.h"
#include "ui/10_3_inch/search/kel_mark_set_view.h"
#include "ui/10_3_inch/search/kel_navigation_set.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "data/lvgl_interface/kel_widget.h"
#include "toolkit/lvgl.h"
#include "tests/ui/10_3_inch/search/search_ui_fixture.h"
#include "tests/support/heap_in_use.h"

#include <cstdint>
#include <string>

namespace osc::test {
namespace {

class NavigationWindows : public SearchUiTest {
protected:
    void TearDown() override {
        if (kel_mark_set_view::instance)
            kel_mark_set_view::new_del_instance(gScreen());
        if (kel_navigation_set::instance)
            kel_navigation_set::new_del_instance(gScreen());
        deliver();
        SearchUiTest::TearDown();
    }
    kel_navigation_control& nav = kel_navigation_control::instance();
    MarkControl& marks = MarkControl::instance();
};

TEST_F(NavigationWindows, TheMarkWindowTogglesAndOpensAgainUncollapsed) {
    kel_mark_set_view* w = kel_mark_set_view::new_del_instance(gScreen());
    ASSERT_NE(w, nullptr);
    w->set_collapsed(true);
    EXPECT_EQ(w->get_height(), 120);
    EXPECT_EQ(kel_mark_set_view::new_del_instance(gScreen()), nullptr);
    deliver();
    EXPECT_EQ(kel_mark_set_view::instance, nullptr);
    w = kel_mark_set_view::new_del_instance(gScreen());
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->collapsed);
    EXPECT_STREQ(lv_label_get_text(w->index_label->obj), mark_index_text(marks.get_mark_index(), mark_count(nullptr)).c_str());
}

TEST_F(NavigationWindows, TheMarkListLivesWithItsSwitch) {
    auto* m = new kel_mark_list_monitor();
    marks.set_mark_list_switch(1, true);
    marks.set_mark_list_switch(1, true);
    deliver();
    ASSERT_NE(m->list, nullptr);
    EXPECT_EQ(split_window_list().size(), 2u) << "the main window and one list";

    m->list->close(); // its own close button
    deliver();
    EXPECT_EQ(m->list, nullptr);
    EXPECT_EQ(marks.get_mark_list_switch(), 0);
    deliver();
    EXPECT_EQ(m->list, nullptr) << "no notification reopened it";

    marks.set_mark_list_switch(1, true);
    deliver();
    ASSERT_NE(m->list, nullptr);
    marks.set_mark_list_switch(0, true);
    deliver();
    EXPECT_EQ(m->list, nullptr);
}

TEST_F(NavigationWindows, MarkRowsJumpOnlyForAPositiveNumber) {
    auto* l = new kel_event_list_mark();
    deliver();
    const int before = marks.get_mark_index();
    for (const char* t : {"", "abc", "0", "-3"})
        l->select_text(t);
    EXPECT_EQ(marks.get_mark_index(), before);
}

TEST_F(NavigationWindows, RunningAcquisitionDisablesTheControlsAndStopsPlaying) {
    running = 1;
    drain_prompts();
    kel_navigation_set* w = kel_navigation_set::new_del_instance(gScreen());
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(last_prompt().empty()) << "opening while running tells to stop";
    nav.set_play_status(1, true);
    deliver();
    w->update_controls();
    EXPECT_EQ(nav.get_play_status(), 0);
    EXPECT_TRUE(w->control_block->is_disabled());

    running = 0;
    nav.set_navi_mode(0, true);
    deliver();
    EXPECT_FALSE(w->control_block->is_disabled()) << "time mode";
    EXPECT_TRUE(w->search_btn->has_flag(LV_OBJ_FLAG_HIDDEN));

    dc->set_decode_bus_switch(4, false, true);
    nav.set_navi_mode(1, true);
    deliver();
    EXPECT_TRUE(w->control_block->is_disabled()) << "event mode without the search";
    EXPECT_FALSE(w->search_btn->has_flag(LV_OBJ_FLAG_HIDDEN));

    navigation_event::instance()->set_list_dirty(false);
    dc->set_decode_bus_switch(4, true, true);
    deliver();
    EXPECT_FALSE(w->control_block->is_disabled());
    EXPECT_TRUE(navigation_event::instance()->list_dirty()) << "the next step reloads the events";
}

// Each toggle of the play row shows the picture of the state its cell holds: the arrow of the
// play direction (1 is the direction the left button starts), the pause
// bars while playing, the loop while repeating.
TEST_F(NavigationWindows, PlayRowTogglesShowTheirCellsState) {
    kel_navigation_set* w = kel_navigation_set::new_del_instance(gScreen());
    ASSERT_NE(w, nullptr);
    using Setter = void (*)(kel_navigation_control&, std::uint8_t);
    const Setter direction = [](kel_navigation_control& n, std::uint8_t v) { n.set_play_direction(v, true); };
    const Setter status = [](kel_navigation_control& n, std::uint8_t v) { n.set_play_status(v, true); };
    const Setter mode = [](kel_navigation_control& n, std::uint8_t v) { n.set_play_mode(v, true); };
    struct Case {
        Setter set;
        std::uint8_t value;
        kel_btn* kel_navigation_set::*button;
        const char* picture;
    };
    const Case cases[] = {
        {direction, 1, &kel_navigation_set::direction_btn, "dir_left.png"},
        {direction, 0, &kel_navigation_set::direction_btn, "dir_right.png"},
        {status, 1, &kel_navigation_set::play_btn, "play.png"},
        {status, 0, &kel_navigation_set::play_btn, "pause.png"},
        {mode, 1, &kel_navigation_set::play_mode_btn, "mode_loop.png"},
        {mode, 0, &kel_navigation_set::play_mode_btn, "mode_single.png"},
    };
    for (const Case& c : cases) {
        c.set(nav, c.value);
        deliver();
        const kel_btn* b = w->*c.button;
        const std::string& shown = (b->is_checked() ? b->checked_set : b->normal_set).normal;
        EXPECT_EQ(shown.substr(shown.rfind('/') + 1), c.picture) << "value " << int(c.value);
    }
}

// A window opened and closed a thousand times, twice over, leaves the heap as it found it:
// nothing the window makes stays behind it.
TEST_F(NavigationWindows, OpeningAndClosingLeavesNoGrowth) {
    auto cycle = [] {
        kel_navigation_set::new_del_instance(gScreen());
        deliver();
        kel_navigation_set::new_del_instance(gScreen());
        deliver();
        named_lock g(mtx_lvgl, "mtx_lvgl", "cycle");
        obj_destroy_release();  // the wrappers closed in this pass, as the UI cycle ends it
    };
    EXPECT_LT(steady_growth(cycle), 16u * 1024);
    EXPECT_EQ(kel_navigation_set::instance, nullptr);
}

TEST_F(NavigationWindows, KeysPlayAndStepThroughTheAcquisitionThread) {
    kel_navigation_set* w = kel_navigation_set::new_del_instance(gScreen());
    ASSERT_NE(w, nullptr);
    w->play_btn->set_checked(true);
    w->navi_key(87);
    EXPECT_EQ(nav.get_play_status(), 1);
    w->play_btn->set_checked(false);
    w->navi_key(87);
    EXPECT_EQ(nav.get_play_status(), 0);
    const std::size_t before = deferred_actions().pending();
    w->navi_key(88);
    w->navi_key(84);
    w->navi_key(1);
    EXPECT_EQ(deferred_actions().pending(), before + 2);
}

} // namespace
} // namespace osc::test
