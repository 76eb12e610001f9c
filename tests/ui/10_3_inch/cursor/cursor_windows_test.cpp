// The cursor line, the result window with its panels and monitor, and the settings window with
// its pages, on the memory display over the simulated board's core.
#include <algorithm>

#include "tests/ui/10_3_inch/cursor/board_assets.h"
#include "tests/plugins/cursor/cursor_rig.h"
#include "widgets/kel_checkbox.h"
#include "ui/10_3_inch/dock/kel_cursor_line.h"
#include "ui/10_3_inch/cursor/kel_cursor_result.h"
#include "ui/10_3_inch/cursor/kel_cursor_result_monitor.h"
#include "ui/10_3_inch/cursor/kel_cursor_result_xy.h"
#include "ui/10_3_inch/cursor/kel_cursor_result_yt.h"
#include "ui/10_3_inch/cursor/kel_cursor_set.h"
#include "ui/10_3_inch/cursor/kel_cursor_set_xy.h"
#include "ui/10_3_inch/cursor/kel_cursor_set_yt.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_one_check_btns.h"
#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_switch.h"
#include "widgets/kel_table.h"
#include "platform/sys_path.h"
#include "tests/widgets/window_fixture.h"
#include "toolkit/lv_layout_check.h"

#include <cfloat>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

class CursorWindows : public osc::test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        rig = std::make_unique<osc::test::CursorRig>();
        ASSERT_TRUE(osc::test::install_board_assets());
    }
    void TearDown() override {
        kel_cursor_result::close_all();
        rig.reset();
        WindowTest::TearDown();
    }
    // A touch that drags a window by the left end of its title bar, by (dx, dy) in small steps
    // (a drag stops at the screen's edges).
    void drag_title(kel_window* w, int dx, int dy) {
        if (!pointer) {
            lv_indev_drv_init(&touch_drv);
            touch_drv.type = LV_INDEV_TYPE_POINTER;
            touch_drv.user_data = this;
            touch_drv.read_cb = [](lv_indev_drv_t* d, lv_indev_data_t* data) {
                auto* self = static_cast<CursorWindows*>(d->user_data);
                data->point = self->touch;
                data->state = self->touching ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
            };
            pointer = lv_indev_drv_register(&touch_drv);
        }
        lv_obj_update_layout(lv_scr_act());
        lv_area_t a;
        lv_obj_get_coords(w->get_title_bar()->obj, &a);
        const lv_point_t start{(lv_coord_t)(a.x1 + 4), (lv_coord_t)((a.y1 + a.y2) / 2)};
        auto read = [&](bool down) {
            touching = down;
            lv_indev_read_timer_cb(touch_drv.read_timer);
        };
        touch = start;
        read(true);
        for (int i = 1; i <= 20; ++i) {
            touch = {(lv_coord_t)(start.x + dx * i / 20), (lv_coord_t)(start.y + dy * i / 20)};
            read(true);
        }
        read(false);
        lv_obj_update_layout(lv_scr_act());
    }
    static lv_area_t box(kel_obj* o) {
        lv_obj_update_layout(lv_scr_act());
        lv_area_t a;
        lv_obj_get_coords(o->obj, &a);
        return a;
    }
    // The screen's layout faults of the offscreen kind, one line each.
    static std::vector<std::string> offscreen() {
        std::vector<std::string> out;
        for (const auto& f : lv_layout_check(lv_scr_act(), lv_area_t{0, 0, 1023, 599}))
            if (f.kind == lv_layout_fault_kind::offscreen)
                out.push_back(lv_layout_fault_line(f));
        return out;
    }
    // Delivers the queued cell notifications, then the steps they left for the UI timer.
    static void deliver() {
        for (int i = 0; i < 2; ++i) {
            kel_obj::exeListUpdate();
            lv_timer_handler();
        }
    }
    std::vector<std::string> texts(kel_obj* list) {
        std::vector<std::string> out;
        for (uint32_t i = 0; list && i < lv_obj_get_child_cnt(list->obj); ++i) {
            lv_obj_t* c = lv_obj_get_child(list->obj, (int32_t)i);
            if (lv_obj_check_type(c, &lv_label_class))
                out.push_back(lv_label_get_text(c));
        }
        return out;
    }
    kel_cursor_control& c = kel_cursor_control::instance();
    std::unique_ptr<osc::test::CursorRig> rig;
    lv_indev_drv_t touch_drv;
    lv_indev_t* pointer = nullptr;
    lv_point_t touch{0, 0};
    bool touching = false;
};

TEST_F(CursorWindows, ALineShowsItsSelectedPictureFirstThenFollowsSetSelect) {
    static const char* const kNames[4] = {"AX", "BX", "AY", "BY"};
    for (uint8_t kind = 0; kind < 4; ++kind) {
        auto* line = new kel_cursor_line(gScreen(), 40, kind);
        const std::string base = std::string("/cursor/") + kNames[kind];
        EXPECT_NE(std::string(line->picture()).find(base + "_off1.png"), std::string::npos);
        EXPECT_FALSE(line->is_select());
        EXPECT_STREQ(lv_label_get_text(line->get_caption()->obj), kNames[kind]);
        EXPECT_EQ(kind < 2 ? line->get_y() : line->get_x(), 40);
        auto* other = new kel_img(gScreen(), 10, 10, 0xFF000000);
        line->set_select(false);
        EXPECT_NE(std::string(line->picture()).find(base + "_on1.png"), std::string::npos);
        line->set_select(true);
        EXPECT_TRUE(line->is_select());
        EXPECT_NE(std::string(line->picture()).find(base + "_off1.png"), std::string::npos);
        EXPECT_EQ(lv_obj_get_child(gScreen()->obj, -1), line->obj) << "raised above " << other;
        line->close();
        other->close();
    }
}

TEST_F(CursorWindows, TheMonitorOpensOneResultWindowWhileTheCursorsAreOn) {
    new kel_cursor_result_monitor(gScreen());
    EXPECT_TRUE(kel_cursor_result::open_windows().empty());
    c.set_cursor_on_off(1, true);
    deliver();
    ASSERT_EQ(kel_cursor_result::open_windows().size(), 1u);
    c.set_cursor_on_off(1, true);
    c.set_cursor_on_off(0, true);
    c.set_cursor_on_off(1, true);
    deliver();
    EXPECT_EQ(kel_cursor_result::open_windows().size(), 1u) << "on twice: still one window";
    kel_cursor_result::open(gScreen());
    EXPECT_EQ(kel_cursor_result::open_windows().size(), 1u);
    c.set_cursor_on_off(0, true);
    deliver();
    EXPECT_TRUE(kel_cursor_result::open_windows().empty());
}

TEST_F(CursorWindows, TheWindowSizeFollowsThePanelWithAFixedEmptySizeAndA600PixelCap) {
    // Cursors off: the YT panel stays empty.
    kel_cursor_result::open(gScreen());
    kel_cursor_result* w = kel_cursor_result::open_windows().front();
    // Never narrower than the title bar's row: title (10 from the left), 8 of gap, then the
    // setting and help buttons (44 each).
    lv_obj_update_layout(w->get_title_label()->obj);
    const int title_row = 10 + lv_obj_get_width(w->get_title_label()->obj) + 8 + 88;
    ASSERT_GT(title_row, 161) << "the readout's title with its two buttons is wider than the empty size";
    EXPECT_EQ(w->get_width(), title_row);
    EXPECT_EQ(w->get_height(), 84);
    EXPECT_EQ(w->get_holder()->get_width(), title_row);
    EXPECT_EQ(w->get_holder()->get_height(), 48);

    // The four channels' rows, then a list taller than 544 pixels.
    c.set_cursor_on_off(1, false);
    for (int ch = 0; ch < 4; ++ch)
        rig->y->get_model(ch)->set_active(true, false);
    c.set_channel_sel(0xF, false);
    auto* yt = static_cast<kel_cursor_result_yt*>(w->get_panel());
    yt->refresh();
    w->update_size();
    ASSERT_GT(yt->get_height(), 0);
    EXPECT_EQ(w->get_height(), yt->get_height() + 56);
    auto* tall = new kel_widget(yt->get_list());
    tall->set_size(100, 700);
    w->update_size();
    ASSERT_GT(yt->get_height() + 56, 600);
    EXPECT_EQ(w->get_height(), 600);
    EXPECT_EQ(w->get_holder()->get_height(), 600 - 36);
    EXPECT_EQ(box(w).y1, 0) << "as tall as the screen: moved up to its top";
    EXPECT_EQ(w->get_width(), std::max(yt->get_width() + 20, title_row));
    lv_obj_scroll_to_y(w->get_holder()->obj, 10000, LV_ANIM_OFF);
    EXPECT_GT(lv_obj_get_scroll_y(w->get_holder()->obj), 0) << "the list scrolls inside";
}

TEST_F(CursorWindows, YtRowsShowDashesForMissingValuesAndMathRowsTheirUnit) {
    c.set_cursor_on_off(1, false);
    c.set_type(0, false);
    kel_cursor_result::open(gScreen());
    auto* yt = static_cast<kel_cursor_result_yt*>(kel_cursor_result::open_windows().front()->get_panel());
    yt->refresh();
    const std::vector<std::string> t = texts(yt->get_list());
    ASSERT_FALSE(t.empty());
    bool dash = false, x_caption = false;
    for (const std::string& s : t) {
        dash |= s == "--";
        x_caption |= s.find("XA：") != std::string::npos;
    }
    EXPECT_TRUE(x_caption);
    // Without an acquired record the wave values at the cursors are missing.
    const auto rows = c.get_yt_rows();
    bool missing = false;
    for (const CursorYtRow& r : rows)
        for (int j = 0; j < 3; ++j)
            missing |= r.valid && r.values[j] == FLT_MAX;
    EXPECT_EQ(dash, missing);
}

TEST_F(CursorWindows, TheXyPanelShowsSevenRowsWithDashesForInvalidOnes) {
    rig->x->set_timebase_mode(1, false);
    c.set_cursor_on_off(1, false);
    kel_cursor_result::open(gScreen());
    kel_cursor_result* w = kel_cursor_result::open_windows().front();
    auto* xy = dynamic_cast<kel_cursor_result_xy*>(w->get_panel());
    ASSERT_NE(xy, nullptr);
    const auto rows = c.get_xy_rows();
    kel_table* t = xy->get_table();
    for (int i = 0; i < kel_cursor_control::kXyRows; ++i) {
        EXPECT_STREQ(t->get_cell_text(i, 0), rows[i].short_label);
        if (!rows[i].valid)
            for (int j = 1; j <= 3; ++j)
                EXPECT_STREQ(t->get_cell_text(i, j), "--") << "row " << i;
        else
            EXPECT_STRNE(t->get_cell_text(i, 1), "--");
    }
    EXPECT_EQ(w->get_width(), xy->get_width() + 20);
}

TEST_F(CursorWindows, AModeChangeWhileDockedUndocksAndSwapsThePanel) {
    kel_cursor_result::open(gScreen());
    kel_cursor_result* w = kel_cursor_result::open_windows().front();
    ASSERT_NE(dynamic_cast<kel_cursor_result_yt*>(w->get_panel()), nullptr);
    w->dock_state = 1;
    rig->x->set_timebase_mode(1, true);
    deliver();
    EXPECT_EQ(w->dock_state, 0);
    EXPECT_NE(dynamic_cast<kel_cursor_result_xy*>(w->get_panel()), nullptr);
    rig->x->set_timebase_mode(0, true);
    deliver();
    EXPECT_NE(dynamic_cast<kel_cursor_result_yt*>(w->get_panel()), nullptr);
}

// Docked beside a waveform area made short (the measurement strip below), the window is lower
// than its readouts: they scroll up and down in the holder, and nothing of them is cut off.
TEST_F(CursorWindows, ReadoutsDockedShortScrollInsteadOfBeingCut) {
    rig->x->set_timebase_mode(1, true); // the XY readouts: seven rows
    deliver();
    kel_cursor_result::open(gScreen());
    kel_cursor_result* w = kel_cursor_result::open_windows().front();
    w->dock_state = 1;
    w->set_pos(0, 44);
    w->set_size(320, 240);
    w->update_docked_size();
    lv_obj_update_layout(lv_scr_act());
    ASSERT_GT(w->get_panel()->get_height(), w->get_height() - 40) << "taller than the docked holder";
    for (const auto& f : lv_layout_check(w->obj, lv_area_t{0, 0, 1023, 599}))
        EXPECT_NE(f.kind, lv_layout_fault_kind::clipped) << lv_layout_fault_line(f);
}

// The readouts dragged against an edge of the screen, then grown where they stand (the other
// display mode's panel, a cursor type with more rows): the window moves up or left, just enough
// to stay whole on the screen.
TEST_F(CursorWindows, ReadoutsThatGrowWhereTheyStandStayOnTheScreen) {
    struct Case {
        const char* what;
        int mode, type, channels; // before the change
        int dx, dy;               // the drag
        std::function<void()> grow;
    } cases[] = {
        {"YT to XY, at the bottom", 0, 0, 0x1, 0, 600,
         [this] { rig->x->set_timebase_mode(1, true); }},
        {"YT to XY, in the bottom right corner", 0, 0, 0x1, 1000, 600,
         [this] { rig->x->set_timebase_mode(1, true); }},
        {"XY to YT with four channels, at the bottom", 1, 0, 0xF, 0, 600,
         [this] { rig->x->set_timebase_mode(0, true); }},
        {"amplitude type to time type, at the bottom", 0, 1, 0x3, 0, 600,
         [this] {
             c.set_type(0, true);
             c.cursor_task(); // the readouts' periodic refresh
         }},
    };
    for (int ch = 0; ch < 4; ++ch)
        rig->y->get_model(ch)->set_active(true, false);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        rig->x->set_timebase_mode(k.mode, true);
        c.set_type(k.type, false);
        c.set_channel_sel(k.channels, false);
        c.set_cursor_on_off(1, false);
        deliver();
        kel_cursor_result::open(gScreen());
        kel_cursor_result* w = kel_cursor_result::open_windows().front();
        drag_title(w, k.dx, k.dy);
        const lv_area_t low = box(w);
        ASSERT_EQ(w->dock_state, 0);
        ASSERT_EQ(low.y2, 599) << "dragged down to the bottom edge";
        k.grow();
        deliver();
        const lv_area_t now = box(w);
        ASSERT_GT(now.y2 - now.y1, low.y2 - low.y1) << "the readouts grew";
        EXPECT_EQ(now.y2, 599) << "moved up just enough";
        EXPECT_GE(now.y1, 0);
        EXPECT_LE(now.x2, 1023);
        if (k.dx > 0)
            EXPECT_EQ(now.x2 == 1023, now.x2 - now.x1 > low.x2 - low.x1) << "moved left only when wider";
        else
            EXPECT_EQ(now.x1, low.x1);
        EXPECT_EQ(offscreen(), std::vector<std::string>{});
        kel_cursor_result::close_all();
        obj_destroy_release();
    }
}

class CursorSettings : public CursorWindows {
protected:
    kel_cursor_set* open() {
        kel_cursor_set::toggle(gScreen());
        return kel_cursor_set::open_windows().empty() ? nullptr : kel_cursor_set::open_windows().front();
    }
};

TEST_F(CursorSettings, MissingTextsReadWithoutMenuAndMenuError) {
    kel_cursor_set* whole = open();
    ASSERT_NE(whole, nullptr);
    EXPECT_STREQ(whole->get_track()->get_title_text(), "Track");
    EXPECT_EQ(whole->get_x_mode()->get_btns()->get_count(), 2);
    kel_cursor_set::toggle(gScreen());
    ASSERT_TRUE(kel_cursor_set::open_windows().empty());
    // A language package whose section has only the first entry.
    const std::string menu = osc::sys_path("/run/media/mmcblk0p7/oscillograph/language/LNG_00/Menu.txt");
    std::ifstream in(menu);
    ASSERT_TRUE(in.good()) << menu;
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::string cut = original;
    const size_t from = cut.find("L2><Track>"), to = cut.find("</MENU CURSOR_SET>");
    ASSERT_NE(from, std::string::npos);
    cut.erase(from, to - from);
    std::ofstream(menu, std::ios::trunc) << cut;
    kel_cursor_set* w = open();
    std::ofstream(menu, std::ios::trunc) << original;
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->get_track()->get_title_text(), "without menu");
    EXPECT_STREQ(w->get_x_mode()->get_title_text(), "without menu");
    kel_one_check_btns* b = w->get_x_mode()->get_btns();
    ASSERT_EQ(b->get_count(), 2);
    EXPECT_STREQ(lv_label_get_text(b->get_btn(0)->get_label()->obj), "menu error");
    EXPECT_STREQ(lv_label_get_text(b->get_btn(1)->get_label()->obj), "menu error");
    kel_cursor_set::toggle(gScreen());
    EXPECT_TRUE(kel_cursor_set::open_windows().empty()) << "the second toggle closes it";
}

TEST_F(CursorSettings, APressOutsideWithinTheWaveformAreaClosesIt) {
    ASSERT_NE(open(), nullptr);
    window_press_dispatch(5, 560);
    deliver();
    EXPECT_FALSE(kel_cursor_set::open_windows().empty()) << "below the waveform area";
    window_press_dispatch(5, 300);
    deliver();
    obj_destroy_release();  // the UI loop's release of closed windows
    EXPECT_TRUE(kel_cursor_set::open_windows().empty());
}

TEST_F(CursorSettings, TheXyPageHidesTheAmplitudeTypeAndTheThirdWritesType2) {
    rig->x->set_timebase_mode(1, false);
    kel_cursor_set* w = open();
    auto* page = dynamic_cast<kel_cursor_set_xy*>(w->get_page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(w->get_height(), 200);
    kel_one_check_btns* b = page->get_type()->get_btns();
    EXPECT_TRUE(b->get_btn(1)->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_FALSE(b->get_btn(2)->has_flag(LV_OBJ_FLAG_HIDDEN));
    b->get_btn(2)->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(c.get_type(), 2);

    rig->x->set_timebase_mode(0, true);
    deliver();
    EXPECT_NE(dynamic_cast<kel_cursor_set_yt*>(w->get_page()), nullptr);
    EXPECT_EQ(w->get_height(), 330);

    // The help button opens the cursors' help page.
    static std::string asked;
    get_help_services().open_help = [](const char* key) { asked = key; };
    ASSERT_NE(w->help_btn, nullptr);
    w->help_btn->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(asked, "CURSORS");
}

TEST_F(CursorSettings, ChannelBoxesKeepTheirBitsAndGreyWhileTheirChannelIsOff) {
    kel_cursor_set* w = open();
    auto* page = dynamic_cast<kel_cursor_set_yt*>(w->get_page());
    ASSERT_NE(page, nullptr);
    c.set_channel_sel(0x3, true);
    deliver();
    EXPECT_TRUE(page->get_box(1)->is_checked());
    auto colour = [&](int i) { return lv_obj_get_style_text_color(page->get_box(i)->label->obj, 0).full; };
    EXPECT_EQ(colour(1), lv_color_hex(0xFFFFFF).full);
    rig->y->get_model(1)->set_active(false, true);
    deliver();
    EXPECT_EQ(colour(1), lv_color_hex(0x787878).full);
    EXPECT_EQ(c.get_channel_sel(), 0x3u) << "the bit stays";
    rig->y->get_model(1)->set_active(true, true);
    deliver();
    EXPECT_EQ(colour(1), lv_color_hex(0xFFFFFF).full);

    page->get_box(4)->btn->send_event(LV_EVENT_CLICKED, nullptr); // M1
    EXPECT_EQ(c.get_channel_sel(), 0x13u);
    page->get_box(0)->btn->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(c.get_channel_sel(), 0x12u);

    // The switch writes the cursors on and follows a remote change.
    w->get_on_off()->btn->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(c.get_cursor_on_off(), 1);
    c.set_cursor_on_off(0, true);
    deliver();
    EXPECT_FALSE(w->get_on_off()->is_checked());
}

} // namespace
