// Message boxes and dialogs (buttons, events, counted key lock), the dockable window with
// the dock container's geometry, and menu pages.
#include <filesystem>
#include <functional>
#include <vector>

#include "data/lvgl_interface/kel_btn.h"
#include "widgets/floating_windows.h"
#include "widgets/kel_dialog_win.h"
#include "widgets/kel_dock_cont.h"
#include "widgets/kel_full_window.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_msgbox.h"
#include "widgets/kel_page.h"
#include "thirdpart/lvgl/port/lv_port_picture.h"
#include "tests/widgets/window_fixture.h"

namespace osc::test {
namespace {

std::vector<int> g_lock_calls;
void record_lock(int state, bool) { g_lock_calls.push_back(state); }

int count_events(lv_obj_t* o, lv_event_code_t code, int* counter) {
    lv_obj_add_event_cb(o, [](lv_event_t* e) { ++*(int*)lv_event_get_user_data(e); }, code, counter);
    return 0;
}

class MsgboxTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        g_lock_calls.clear();
        get_key_lock_services().set_key_lock_state = record_lock;
    }
};

TEST_F(MsgboxTest, OkOnlyButtonSitsLeftOfCentre) {
    auto* box = new kel_msgbox(nullptr, "Save", "Overwrite?", 1, 3);
    ASSERT_NE(box->ok_btn, nullptr);
    EXPECT_EQ(box->cancel_btn, nullptr);
    EXPECT_EQ(lv_obj_get_style_x(box->ok_btn->obj, LV_PART_MAIN), -80);
    EXPECT_EQ(box->ok_btn->data->width(), 120) << "a short caption still gives 120";
    EXPECT_TRUE(box->has_flag(LV_OBJ_FLAG_WIDGET_1)) << "on its own backdrop";
    lv_obj_t* back = lv_obj_get_parent(box->obj);
    EXPECT_EQ(lv_obj_get_parent(back), lv_disp_get_layer_top(disp));
    EXPECT_EQ(lv_obj_get_style_bg_opa(back, LV_PART_MAIN), 0);
    int ready = 0;
    count_events(box->obj, LV_EVENT_READY, &ready);
    lv_event_send(box->ok_btn->obj, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(ready, 1);
    EXPECT_NE(box->obj, nullptr) << "OK leaves closing to the owner";
    box->close();
    EXPECT_EQ(lv_obj_get_child_cnt(lv_disp_get_layer_top(disp)), 0u) << "the backdrop goes with it";
}

TEST_F(MsgboxTest, CancelSendsThenClosesAndTheCloseButtonSendsNothing) {
    auto* box = new kel_msgbox(nullptr, "Save", "Overwrite?", 3, 1);
    int ready = 0, cancel = 0, deleted = 0;
    count_events(box->obj, LV_EVENT_READY, &ready);
    count_events(box->obj, LV_EVENT_CANCEL, &cancel);
    count_events(box->obj, LV_EVENT_DELETE, &deleted);
    lv_event_send(box->cancel_btn->obj, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(ready, 0);

    auto* other = new kel_msgbox(nullptr, "Note", "Busy", 0, 7);
    EXPECT_EQ(other->icon_kind, 0) << "an unknown icon kind takes the prompt picture";
    int r2 = 0, c2 = 0;
    count_events(other->obj, LV_EVENT_READY, &r2);
    count_events(other->obj, LV_EVENT_CANCEL, &c2);
    lv_event_send(other->close_btn->obj, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(other->obj, nullptr);
    EXPECT_EQ(r2 + c2, 0);
}

TEST_F(MsgboxTest, KeysStayLockedUntilTheLastBoxIsGone) {
    auto* a = new kel_msgbox(nullptr, "A", "a", 1, 0);
    auto* b = new kel_msgbox(nullptr, "B", "b", 1, 0);
    EXPECT_EQ(g_lock_calls, (std::vector<int>{1}));
    a->close();
    obj_destroy_release();
    EXPECT_EQ(key_lock_holders(), 1);
    EXPECT_EQ(g_lock_calls, (std::vector<int>{1})) << "one box gone, the keys stay locked";
    auto* d = new kel_dialog_win("D", "d");
    b->close();
    obj_destroy_release();
    EXPECT_EQ(g_lock_calls, (std::vector<int>{1}));
    d->close();
    obj_destroy_release();
    EXPECT_EQ(g_lock_calls, (std::vector<int>{1, 0}));
    EXPECT_EQ(key_lock_holders(), 0);
}

TEST_F(MsgboxTest, BoxWithParentHasNoBackdrop) {
    auto* host = new kel_window(gScreen(), kWindowTitleHeight);
    auto* box = new kel_msgbox(host, "T", "t", 0, 0);
    EXPECT_FALSE(box->has_flag(LV_OBJ_FLAG_WIDGET_1));
    EXPECT_EQ(lv_obj_get_parent(box->obj), host->obj);
    box->set_close_hidden(true);
    EXPECT_TRUE(lv_obj_has_flag(box->close_btn->obj, LV_OBJ_FLAG_HIDDEN));
    host->close();
}

TEST_F(MsgboxTest, DialogCaptionsMessageAndAnswers) {
    struct Confirm : kel_dialog_win {
        Confirm() : kel_dialog_win("", "") {}
        bool on_confirm() override {
            confirmed++;
            return true;
        }
        int confirmed = 0;
    };
    auto* d = new Confirm();
    EXPECT_STREQ(lv_label_get_text(d->message_label->obj), "dailog_message");
    EXPECT_STREQ(lv_label_get_text(d->get_title_label()->obj), "Confirm") << "the Dialog section's title";
    EXPECT_STREQ(lv_label_get_text(d->ok_btn->get_label()->obj), "OK");
    EXPECT_STREQ(lv_label_get_text(d->cancel_btn->get_label()->obj), "Cancel");
    EXPECT_EQ(d->ok_btn->data->width(), d->ok_btn->get_text_width() + 20) << "no 120 minimum in a dialog";
    EXPECT_LT(d->ok_btn->data->width(), 120);
    d->set_message("Restore factory settings?");
    EXPECT_STREQ(lv_label_get_text(d->message_label->obj), "Restore factory settings?");
    d->set_message("");
    EXPECT_STREQ(lv_label_get_text(d->message_label->obj), "Restore factory settings?");
    lv_event_send(d->ok_btn->obj, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(d->confirmed, 1);
    EXPECT_NE(d->obj, nullptr) << "the dialog does not close itself";
    lv_obj_t* back = lv_obj_get_parent(d->obj);
    EXPECT_EQ(lv_obj_get_parent(back), lv_disp_get_layer_top(disp));
    d->close();
    EXPECT_FALSE(lv_obj_is_valid(back));
}

TEST_F(MsgboxTest, BoxAndDialogRenderToPng) {
    lv_obj_set_style_bg_color(lv_disp_get_scr_act(disp), lv_color_hex(0x303438), 0);
    lv_obj_set_style_bg_opa(lv_disp_get_scr_act(disp), LV_OPA_COVER, 0);
    auto* box = new kel_msgbox(nullptr, "Save", "The file exists. Overwrite it?", 3, 3);
    box->set_pos(40, 60);
    auto* d = new kel_dialog_win("Factory settings", "Restore the factory settings?");
    lv_obj_invalidate(lv_disp_get_scr_act(disp));
    lv_refr_now(disp);
    std::vector<uint32_t> frame(ui_plane_pixels(), ui_plane_pixels() + 1024 * 600);
    ASSERT_EQ(save_png_file(1024, 600, (const uint8_t*)frame.data(), "/dialogs.png"), 0);
    EXPECT_EQ(std::system(("pngcheck -q " + root.host("/dialogs.png") + " >/dev/null").c_str()), 0);
    if (const char* keep = std::getenv("OSC_KEEP_TEST_SCREEN"))
        std::filesystem::copy_file(root.host("/dialogs.png"), keep, std::filesystem::copy_options::overwrite_existing);
    box->close();
    d->close();
}

class DockTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        main_win = new kel_window(gScreen(), 0);
        root_dock_cont = new kel_dock_cont(main_win);
        root_dock_cont->set_def_pos_size(7, 44, 1006, 463);
        root_dock_cont->execute_def_pos_size();
    }
    void TearDown() override {
        for (kel_full_window* w : std::vector<kel_full_window*>(full_window_list()))
            w->close();
        obj_destroy_release();
        delete root_dock_cont;
        root_dock_cont = nullptr;
        WindowTest::TearDown();
    }
    int16_t root_left() {
        int16_t x, y, w, h;
        root_dock_cont->get_pos_size(&x, &y, &w, &h);
        return x;
    }
    int16_t root_width() {
        int16_t x, y, w, h;
        root_dock_cont->get_pos_size(&x, &y, &w, &h);
        return w;
    }
    kel_window* main_win = nullptr;
};

TEST_F(DockTest, ReleaseBandDecidesDockOrFloat) {
    auto* w = new kel_full_window(gScreen(), kWindowTitleHeight, 300, 200);
    struct Case {
        int16_t y;
        int docked;
    } cases[] = {{0, 0}, {1, 1}, {99, 1}, {100, 0}};
    for (const auto& c : cases) {
        w->drop(c.y);
        EXPECT_EQ(w->dock_state, c.docked) << c.y;
        EXPECT_EQ(root_left(), c.docked ? 7 + 300 : 7) << c.y;
        EXPECT_EQ(root_width(), c.docked ? 1006 - 300 : 1006) << c.y;
    }
}

// A release below the band floats the window: the area gets its full width back and keeps its
// top and height as they are now (a plain tap on the title of a window that never docked, and a
// window floated after the measurement strip took height from the area).
TEST_F(DockTest, FloatingKeepsTheAreasTopAndHeight) {
    struct Case {
        const char* name;
        bool dock_first;
        int16_t area_height;  // the area's height before the release (the strip's doing)
    } cases[] = {{"never docked", false, 463}, {"docked, strip shown since", true, 300}};
    for (const auto& c : cases) {
        root_dock_cont->execute_def_pos_size();
        auto* w = new kel_full_window(gScreen(), kWindowTitleHeight, 300, 200);
        if (c.dock_first)
            w->drop(50);
        root_dock_cont->set_pos_size(root_left(), 44, root_width(), c.area_height);
        w->drop(200);
        int16_t x, y, width, h;
        root_dock_cont->get_pos_size(&x, &y, &width, &h);
        EXPECT_EQ(x, 7) << c.name;
        EXPECT_EQ(width, 1006) << c.name;
        EXPECT_EQ(y, 44) << c.name;
        EXPECT_EQ(h, c.area_height) << c.name;
        w->close();
        obj_destroy_release();
    }
}

TEST_F(DockTest, ADockedWindowStaysAtTheDockThroughLaterLayoutPasses) {
    auto* w = new kel_full_window(gScreen(), kWindowTitleHeight, 300, 200);
    w->set_pos(40, 136);
    w->drop(50);
    w->set_height(300);  // any change that lays the window out again
    lv_obj_update_layout(w->obj);
    lv_area_t a;
    lv_obj_get_coords(w->obj, &a);
    EXPECT_EQ(a.x1, 0);
    EXPECT_EQ(a.y1, 44);
    w->drop(200);  // floated again where it stands
    w->set_height(200);
    lv_obj_update_layout(w->obj);
    lv_obj_get_coords(w->obj, &a);
    EXPECT_EQ(a.x1, 0);
    EXPECT_EQ(a.y1, 44);
}

TEST_F(DockTest, SecondDockTakesItsOwnWidthAndTheLastCloseRestores) {
    auto* a = new kel_full_window(gScreen(), kWindowTitleHeight, 300, 200);
    auto* b = new kel_full_window(gScreen(), kWindowTitleHeight, 200, 200);
    a->drop(50);
    b->drop(50);
    EXPECT_EQ(root_left(), 7 + 200);
    EXPECT_EQ(root_width(), 1006 - 200);
    a->close();
    obj_destroy_release();
    EXPECT_EQ(root_width(), 1006 - 200) << "one full window still exists";
    b->close();
    obj_destroy_release();
    EXPECT_EQ(root_left(), 7);
    EXPECT_EQ(root_width(), 1006);
}

TEST_F(DockTest, ReportPicturesHideTheFloatingWindowsOnly) {
    auto* box = new kel_msgbox(nullptr, "Wave save", "Saving", 0, 0);
    auto* settings = new kel_window(gScreen(), kWindowTitleHeight);
    auto* closed_meanwhile = new kel_window(gScreen(), kWindowTitleHeight);
    auto* already_hidden = new kel_window(gScreen(), kWindowTitleHeight);
    already_hidden->set_hidden(true);
    auto* docked = new kel_full_window(gScreen(), kWindowTitleHeight, 300, 200);
    docked->drop(50);
    auto* floating = new kel_full_window(gScreen(), kWindowTitleHeight, 300, 200);
    const auto hidden = [](kel_obj* o) { return lv_obj_has_flag(o->obj, LV_OBJ_FLAG_HIDDEN); };

    const std::function<void()> show_again = hide_floating_windows();
    EXPECT_TRUE(hidden(box));
    EXPECT_TRUE(hidden(settings));
    EXPECT_TRUE(hidden(floating));
    EXPECT_FALSE(hidden(docked)) << "a docked window is part of the layout";
    closed_meanwhile->close();
    obj_destroy_release();
    show_again();
    EXPECT_FALSE(hidden(box));
    EXPECT_FALSE(hidden(settings));
    EXPECT_FALSE(hidden(floating));
    EXPECT_TRUE(hidden(already_hidden)) << "what was hidden before stays hidden";
    for (kel_window* w : std::vector<kel_window*>{box, settings, already_hidden, docked, floating})
        w->close();
}

TEST_F(DockTest, ContainerGeometry) {
    const int before = root_dock_cont->layout_count();
    root_dock_cont->set_pos_size(7, 44, 1006, 463);
    EXPECT_EQ(root_dock_cont->layout_count(), before) << "unchanged: nothing laid out";
    root_dock_cont->set_pos_size(7, 44, 900, 463);
    EXPECT_EQ(root_dock_cont->layout_count(), before + 1);
    EXPECT_EQ(main_win->get_width(), 900);

    auto* w2 = new kel_window(gScreen(), 0);
    auto* w3 = new kel_window(gScreen(), 0);
    kel_dock_cont inner(main_win);
    inner.window = nullptr;
    inner.distribut_type = 0;
    kel_dock_cont c1(w2), c2(w3);
    inner.child_cont = {&c1, &c2};
    inner.set_pos_size(0, 0, 1007, 400);
    inner.update();
    int16_t x, y, w, h;
    c2.get_pos_size(&x, &y, &w, &h);
    EXPECT_EQ(x, 503);
    EXPECT_EQ(w, 503);
    inner.distribut_type = 1;
    inner.update();
    c2.get_pos_size(&x, &y, &w, &h);
    EXPECT_EQ(y, 200);
    EXPECT_EQ(h, 200);
    kel_dock_cont leaf(w2);
    leaf.distribute(); // a leaf has no children: nothing, and no division by zero
    w2->close();
    w3->close();
}

TEST_F(WindowTest, MenuPageSections) {
    auto* none = new kel_page(gScreen(), nullptr);
    EXPECT_EQ(none->menu, nullptr);
    auto* absent = new kel_page(gScreen(), "NO_SUCH_SECTION");
    ASSERT_NE(absent->menu, nullptr);
    EXPECT_EQ(absent->menu->section->title, nullptr);
    EXPECT_TRUE(absent->menu->section->rows.empty());
    auto* page = new kel_page(gScreen(), "Dialog");
    ASSERT_NE(page->menu, nullptr);
    EXPECT_STREQ(page->menu->section->title, "Confirm");
    EXPECT_EQ(page->menu->section->rows.size(), 2u);
    none->close();
    absent->close();
    page->close();
}

} // namespace
} // namespace osc::test
