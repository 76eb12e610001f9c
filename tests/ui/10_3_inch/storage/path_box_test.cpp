// The path box and the file box: the fields that open the file explorer as a chooser through the
// widget library's file chooser links.
#include <algorithm>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_file_box.h"
#include "ui/10_3_inch/storage/kel_file_explorer.h"
#include "widgets/kel_file_list.h"
#include "widgets/kel_file_list_title.h"
#include "widgets/kel_key_line_edit.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_path_box.h"
#include "widgets/kel_path_edit.h"
#include "widgets/file_chooser.h"
#include "tests/widgets/keyboard_fixture.h"
#include "plugins/storage/storage.h"

namespace osc::test {
namespace {

class PathBoxTest : public KeyboardTest {
protected:
    void SetUp() override {
        KeyboardTest::SetUp();
        kel_file_list::last_path().clear();
        std::filesystem::remove_all(root.host(STORAGE_LOCAL_ROOT));
        root.write(std::string(STORAGE_LOCAL_ROOT) + "/wave/a.csv", "x");
        root.write(std::string(STORAGE_LOCAL_ROOT) + "/wave/b.csv", "x");
        get_file_chooser_links() = file_chooser_program_links();
    }
    void TearDown() override {
        get_file_chooser_links() = {};
        for (kel_window* w : std::vector<kel_window*>(window_vec()))
            w->close();
        obj_destroy_release();
        KeyboardTest::TearDown();
    }
    static void gesture(kel_obj* o, int kind) {
        GestureEvent g;
        g.type = kind;
        lv_event_send(o->obj, (lv_event_code_t)get_event_gesture(), &g);
    }
    // Counts the LV_EVENT_VALUE_CHANGED that o sends.
    const int& count_changes(kel_obj* o) {
        int& n = counters.emplace_back(0);
        lv_obj_add_event_cb(
            o->obj, [](lv_event_t* e) { ++*(int*)lv_event_get_user_data(e); }, LV_EVENT_VALUE_CHANGED, &n);
        return n;
    }
    std::deque<int> counters;
    static kel_file_explorer* explorer_of(kel_window* w) { return dynamic_cast<kel_file_explorer*>(w); }
};

TEST_F(PathBoxTest, LayoutsPlaceTheField) {
    struct Case {
        uint8_t layout;
        int16_t x, y;
    };
    for (const Case c : {Case{1, 0, 24}, Case{0, 100, 0}, Case{2, 0, 0}}) {
        auto* b = new kel_path_box(gScreen(), "Path", 300, FILE_TYPE_ALL, c.layout);
        EXPECT_EQ(b->edit->get_x(), c.x) << int(c.layout);
        EXPECT_EQ(b->edit->get_y(), c.y) << int(c.layout);
        if (c.layout == 0) {
            EXPECT_EQ(b->get_title_label()->get_width(), 100);
        }
        EXPECT_EQ(b->edit->label->get_width(), 280);
        EXPECT_EQ(lv_label_get_long_mode(b->edit->label->obj), LV_LABEL_LONG_SCROLL_CIRCULAR);
        EXPECT_EQ(b->edit->led_enable, 0);
    }
}

TEST_F(PathBoxTest, ATapBrowsesAndTheConfirmedFolderReplacesTheText) {
    auto* b = new kel_path_box(gScreen(), "Path", 300, 0x0F, 1);
    b->set_text("Local:/wave");
    const int& changes = count_changes(b);
    gesture(b->edit, 1);
    EXPECT_EQ(b->edit->get_explorer(), nullptr) << "only a tap opens the explorer";
    gesture(b->edit, kGestureDoubleTap);
    kel_file_explorer* x = explorer_of(b->edit->get_explorer());
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(x->folder_mode);
    EXPECT_EQ(x->type_mask, 0x0Fu);
    EXPECT_EQ(x->current_path(), "Local:/wave") << "it opens at the shown folder";

    x->close(); // closed without a choice
    obj_destroy_release();
    EXPECT_EQ(b->edit->get_explorer(), nullptr);
    EXPECT_EQ(b->get_path(), "Local:/wave");
    EXPECT_EQ(changes, 0);

    gesture(b->edit, kGestureDoubleTap);
    kel_window* first = b->edit->get_explorer();
    gesture(b->edit, kGestureDoubleTap);
    obj_destroy_release();
    EXPECT_EQ(window_vec().end(), std::find(window_vec().begin(), window_vec().end(), first))
        << "a second tap replaces the open explorer";
    x = explorer_of(b->edit->get_explorer());
    ASSERT_NE(x, nullptr);
    x->go_up();
    x->on_ok();
    obj_destroy_release();
    EXPECT_EQ(b->get_path(), "Local");
    EXPECT_EQ(b->get_edit_text(), root.host(STORAGE_LOCAL_ROOT));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(b->edit->get_explorer(), nullptr);

    b->set_text("/not/a/display/path");
    EXPECT_EQ(b->get_path(), "/not/a/display/path") << "the box shows what it is given";
    EXPECT_EQ(b->get_edit_text(), "");
}

TEST_F(PathBoxTest, FileModeOpensAtTheShownFile) {
    auto* b = new kel_path_box(gScreen(), "File", 300, FILE_TYPE_ALL, 0);
    b->set_edit_mode(0);
    b->set_text("Local:/wave/b.csv");
    gesture(b->edit, kGestureDoubleTap);
    kel_file_explorer* x = explorer_of(b->edit->get_explorer());
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->current_path(), "Local:/wave");
    EXPECT_EQ(x->file_list->get_selected_name(), "b.csv");
    b->close();
    obj_destroy_release();
    EXPECT_TRUE(window_vec().empty()) << "the field closes the explorer it owns";
}

TEST_F(PathBoxTest, TheFileBoxRemembersFivePathsAndShowsAChosenFile) {
    const char* options[8] = {"Local:/p0", "Local:/p1", "Local:/p2", "Local:/p3",
                              "Local:/p4", "Local:/p5", "Local:/p6", "Local:/p7"};
    auto* f = new kel_file_box(gScreen(), "Package", 8, options, FILE_TYPE_ALL, 1, 200);
    EXPECT_EQ(f->drop_down->get_count(), 8);
    EXPECT_EQ(f->get_path_count(), 5);
    EXPECT_EQ(f->get_path(4), "Local:/p4");
    EXPECT_EQ(f->get_path(5), "");
    const int& changes = count_changes(f);
    f->cb_browse_clicked(nullptr);
    kel_file_explorer* x = explorer_of(f->chooser);
    ASSERT_NE(x, nullptr);
    x->on_ok();
    EXPECT_NE(f->chooser, nullptr) << "nothing chosen: the chooser stays";
    x->open_at_file("Local:/wave/a.csv");
    x->on_ok();
    obj_destroy_release();
    EXPECT_EQ(f->chooser, nullptr);
    EXPECT_EQ(f->get_text(), "Local:/wave/a.csv");
    EXPECT_EQ(f->get_selected(), -1);
    EXPECT_EQ(f->get_selected_text(), "Local:/wave/a.csv");
    EXPECT_EQ(changes, 1);

    f->cb_browse_clicked(nullptr);
    ASSERT_NE(f->chooser, nullptr);
    f->cb_browse_clicked(nullptr);
    obj_destroy_release();
    EXPECT_EQ(f->chooser, nullptr) << "the browse button closes an open chooser";
    EXPECT_TRUE(window_vec().empty());
}

TEST_F(PathBoxTest, WithoutChooserLinksTheFieldsOpenNothing) {
    get_file_chooser_links() = {};
    auto* b = new kel_path_box(gScreen(), "Path", 300, FILE_TYPE_ALL, 1);
    b->set_text("Local:/wave");
    const char* options[1] = {"Local:/p0"};
    auto* f = new kel_file_box(gScreen(), "Package", 1, options, FILE_TYPE_ALL, 1, 200);
    const int& changes = count_changes(b);
    gesture(b->edit, kGestureDoubleTap);
    f->cb_browse_clicked(nullptr);
    obj_destroy_release();
    EXPECT_EQ(b->edit->get_explorer(), nullptr);
    EXPECT_EQ(f->chooser, nullptr);
    EXPECT_TRUE(window_vec().empty());
    EXPECT_EQ(b->get_path(), "Local:/wave");
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace osc::test
