// The TRIGGER window: the toggle, the view factory following the type cell whoever writes it,
// the window's own controls, help, a language package without the type names, and the TMENu
// key of the top bar.
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "widgets/kel_checkbox.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"
#include "widgets/kel_spinbox_copy.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_slider.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "widgets/kel_switch.h"
#include "ui/10_3_inch/main_ui/kel_top_bar.h"
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"
#include "widgets/knob_keys.h"
#include "data/language/language_package.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "tests/ui/10_3_inch/trigger/trigger_ui_fixture.h"

namespace osc::test {
namespace {

int g_built[kTriggerViewCodes];

template <int Code>
kel_trigger_conf_base* make_view(kel_obj* parent) {
    g_built[Code]++;
    return new kel_trigger_conf_base(parent, trigger_type_entry_of(Code).page);
}

class TriggerWindowTest : public TriggerUiTest {
protected:
    void SetUp() override {
        TriggerUiTest::SetUp();
        std::fill(std::begin(g_built), std::end(g_built), 0);
        auto& makers = trigger_view_makers();
        makers[TRIG_TYPE_EDGE] = make_view<TRIG_TYPE_EDGE>;
        makers[TRIG_TYPE_PULSE] = make_view<TRIG_TYPE_PULSE>;
        makers[TRIG_TYPE_SENT] = make_view<TRIG_TYPE_SENT>;
    }
    kel_trigger_set_view* open() {
        kel_trigger_set_view* w = kel_trigger_set_view::new_del_instance(gScreen());
        settle();
        return w;
    }
};

TEST_F(TriggerWindowTest, ToggleOpensCentredAndClosesTheWindow) {
    kel_trigger_set_view* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(kel_trigger_set_view::instance(), w);
    EXPECT_EQ(w->get_width(), 800);
    EXPECT_EQ(w->get_height(), 460);
    lv_area_t a;
    lv_obj_get_coords(w->obj, &a);
    EXPECT_EQ(a.x1, (1024 - 800) / 2);
    EXPECT_EQ(a.y1, (600 - 460) / 2);
    EXPECT_EQ(w->view_cont->get_width(), 800);
    EXPECT_EQ(w->view_cont->get_height(), 240);
    EXPECT_EQ(w->type_list->get_x(), 10);
    EXPECT_EQ(w->sweep_box->get_x(), 400);
    EXPECT_EQ(w->force_btn->get_x(), 266);

    EXPECT_EQ(kel_trigger_set_view::new_del_instance(gScreen()), nullptr) << "the second toggle closes it";
    settle();
    EXPECT_EQ(kel_trigger_set_view::instance(), nullptr);
    w = open();
    ASSERT_NE(w, nullptr);
    lv_obj_del(w->obj); // any other close (title button, outside press, exclusion)
    EXPECT_EQ(kel_trigger_set_view::instance(), nullptr);
    settle();
    EXPECT_NE(open(), nullptr) << "a new window after any close";
}

TEST_F(TriggerWindowTest, TheBandFollowsTheTypeCellWhoeverWritesIt) {
    kel_trigger_set_view* w = open();
    EXPECT_EQ(g_built[TRIG_TYPE_EDGE], 1);
    ASSERT_NE(w->current_view, nullptr);
    EXPECT_EQ(w->current_view->get_width(), 800) << "the view fills the band";
    EXPECT_EQ(w->current_view->get_height(), 240);
    EXPECT_EQ(w->current_view->content_width, 780);

    pick(w->type_list, TRIG_TYPE_PULSE);
    EXPECT_EQ(t->get_trigger_type(0), TRIG_TYPE_PULSE);
    EXPECT_EQ(g_built[TRIG_TYPE_PULSE], 0) << "built when the cell's update arrives";
    settle();
    EXPECT_EQ(g_built[TRIG_TYPE_PULSE], 1);
    pick(w->type_list, TRIG_TYPE_PULSE);
    settle();
    EXPECT_EQ(g_built[TRIG_TYPE_PULSE], 2) << "the stored type builds afresh too";
    EXPECT_EQ(lv_obj_get_child_cnt(w->view_cont->obj), 1u) << "the old view is gone";

    std::thread([this] { t->set_trigger_type(0, TRIG_TYPE_SENT, true); }).join();
    settle();
    EXPECT_EQ(w->type_list->get_selected(), TRIG_TYPE_SENT) << "a hidden item still becomes the selection";
    EXPECT_EQ(g_built[TRIG_TYPE_SENT], 1);

    t->set_trigger_type(0, TRIG_TYPE_VIDEO, true);
    settle();
    EXPECT_EQ(w->current_view, nullptr) << "a type without its view leaves the band empty";
    t->model().set_trigger_type(0, TRIG_TYPE_EXTREMUM, true);
    settle();
    EXPECT_EQ(w->type_list->get_selected(), TRIG_TYPE_EXTREMUM);
    EXPECT_EQ(w->current_view, nullptr);
    EXPECT_EQ(lv_obj_get_child_cnt(w->view_cont->obj), 0u);
}

TEST_F(TriggerWindowTest, TypeListOffersTheUsersTypesWithTheirIcons) {
    kel_trigger_set_view* w = open();
    kel_drop_btn* d = w->type_list->get_drop_btn();
    EXPECT_EQ(d->get_count(), 29);
    auto hidden = [&](int i) { return std::find(d->hidden_ids.begin(), d->hidden_ids.end(), i) != d->hidden_ids.end(); };
    for (int i = 0; i < 29; i++)
        EXPECT_EQ(hidden(i), i == 16 || i >= 18) << "item " << i;
    EXPECT_EQ(d->icons.at(1), trigger_type_entry_of(1).icon);
    EXPECT_EQ(d->icons.at(20), trigger_type_entry_of(12).icon);
}

TEST_F(TriggerWindowTest, WindowControlsWriteAndFollowTheirCells) {
    t->set_trigger_hold_count(0, 25, false);
    kel_trigger_set_view* w = open();
    EXPECT_EQ(w->holdoff_box->get_time_width(), 25);
    EXPECT_DOUBLE_EQ(w->holdoff_box->get_value(), 80e-9);

    w->holdoff_box->set_sel_bit(-9);
    knob(w->holdoff_box->spinbox, KAE_KEY_KNOB_A_RIGHT);
    EXPECT_EQ(t->get_trigger_hold_count(0), 26u) << "ceil(1 / 3.2)";
    t->set_trigger_hold_count(0, 3125000000u, true);
    settle();
    knob(w->holdoff_box->spinbox, KAE_KEY_KNOB_A_RIGHT);
    EXPECT_EQ(t->get_trigger_hold_count(0), 3125000000u) << "10 s does not grow";
    t->set_trigger_hold_count(0, 0, true);
    settle();
    knob(w->holdoff_box->spinbox, KAE_KEY_KNOB_A_LEFT);
    EXPECT_EQ(t->get_trigger_hold_count(0), 0u) << "0 does not wrap";

    w->sweep_box->set_selected(2);
    w->sweep_box->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(t->get_trigger_mode(0), 2);
    t->set_trigger_mode(0, 1, true);
    settle();
    EXPECT_EQ(w->sweep_box->get_selected(), 1);

    w->noise_switch->set_checked(true);
    w->noise_switch->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(t->get_noise_restrain(0), 1);

    // Sensitivity off hides the slider at once and after every rebuild of the band.
    EXPECT_FALSE(is_hidden(w->sensitivity_slider));
    w->sensitivity_check->set_checked(false);
    w->sensitivity_check->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_FALSE(t->get_sensitive_en());
    EXPECT_TRUE(is_hidden(w->sensitivity_slider));
    t->set_trigger_type(0, TRIG_TYPE_PULSE, true);
    settle();
    EXPECT_TRUE(is_hidden(w->sensitivity_slider));
    EXPECT_FALSE(is_hidden(w->sensitivity_check));
    t->set_sensitive_en(true, true);
    settle();
    EXPECT_FALSE(is_hidden(w->sensitivity_slider));
    t->set_trigger_sensitive(70, true);
    settle();
    EXPECT_EQ(w->sensitivity_slider->get_value(), 70);
}

TEST_F(TriggerWindowTest, HelpFocusesTheTypesPage) {
    static std::vector<std::string> asked;
    asked.clear();
    get_window_services().open_help = [](const char* c) { asked.push_back(c ? c : "(current page)"); };
    kel_trigger_set_view* w = open();
    t->set_trigger_type(0, TRIG_TYPE_UART, true);
    w->on_help();
    t->set_trigger_type(0, TRIG_TYPE_1WIRE, true);
    w->on_help();
    EXPECT_EQ(asked, (std::vector<std::string>{"UART_TR", "(current page)"}));
    get_window_services().open_help = nullptr;
    w->on_help(); // no help window in the program: nothing happens
}

TEST_F(TriggerWindowTest, TypeNamesMissingFromTheLanguagePackageGiveAnEmptyList) {
    const std::string menu = root.host(std::string(LANGUAGE_ROOT) + "/LNG_00/Menu.txt");
    std::ifstream in(menu);
    std::stringstream all;
    all << in.rdbuf();
    const std::string original = all.str();
    // Item 0 with three names, item 3 (the holdoff caption) gone. The match stops at the
    // section's own end: a greedy one runs over the whole file and overflows the stack.
    const std::regex section("<MENU TRIGGER>[\\s\\S]*?</MENU TRIGGER>\n");
    const std::string small = "<MENU TRIGGER>\nL1><TRIGGER>\nL2><Type>\nL3><Edge>\nL3><Pulse>\nL3><Video>\n"
                              "L2><Force>\nL2><Sweep>\n</MENU TRIGGER>\n";
    std::ofstream(menu) << std::regex_replace(original, section, small);
    kel_trigger_set_view* w = open();
    std::ofstream(menu) << original;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->type_list->get_drop_btn()->get_count(), 0);
    EXPECT_EQ(w->current_view, nullptr);
    EXPECT_STREQ(lv_label_get_text(w->holdoff_box->title->obj), "without menu");
}

TEST_F(TriggerWindowTest, TmenuKeyTogglesTheWindowWithoutATButton) {
    get_main_screen_parts() = main_screen_parts{};
    connect_trigger_ui();
    auto* bar = new kel_top_bar(gScreen());
    ASSERT_EQ(bar->t_button, nullptr);
    bar->handle_key(32);
    settle();
    EXPECT_NE(kel_trigger_set_view::instance(), nullptr);
    bar->handle_key(32);
    settle();
    EXPECT_EQ(kel_trigger_set_view::instance(), nullptr);
    get_main_screen_parts() = main_screen_parts{};
    get_trigger_dock_links() = trigger_dock_links{};
}

} // namespace
} // namespace osc::test
