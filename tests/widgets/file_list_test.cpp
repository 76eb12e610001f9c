// The file list on folders of the runtime root: its window of rows, slider, drags, selection and
// check marks.
#include <filesystem>
#include <string>
#include <vector>

#include "widgets/kel_checkbox.h"
#include "widgets/kel_file_list.h"
#include "widgets/kel_file_list_cont.h"
#include "widgets/kel_table_slider.h"
#include "tests/widgets/value_widget_fixture.h"

namespace osc::test {
namespace {

class FileListTest : public ValueWidgetTest {
protected:
    void SetUp() override {
        ValueWidgetTest::SetUp();
        kel_file_list::last_path().clear();
    }
    // A folder of n files, as a real path.
    std::string folder(const std::string& name, int n) {
        const std::string p = "/run/media/mmcblk0p8/storage/" + name;
        std::filesystem::create_directories(root.host(p));
        for (int i = 0; i < n; i++)
            root.write(p + "/f" + std::to_string(100 + i) + ".csv", "1,2\n");
        return root.host(p);
    }
    // The names the visible rows show.
    static std::vector<std::string> shown(kel_file_list* l) {
        std::vector<std::string> v;
        for (kel_file_list_cont* r : l->row_widgets)
            v.push_back(r->name);
        return v;
    }
    static std::vector<std::string> entries(kel_file_list* l, int from, int to) {
        std::vector<std::string> v;
        for (int i = from; i <= to; i++)
            v.push_back(l->get_entry_text(i, 0));
        return v;
    }
};

TEST_F(FileListTest, TheWindowOfRowsFollowsTheSliderDragsAndSelection) {
    auto* l = new kel_file_list(gScreen(), folder("twenty", 20), 660, 0x8000000, true, true, true);
    ASSERT_EQ(l->get_count(), 20);
    EXPECT_EQ(shown(l), entries(l, 0, 6));
    EXPECT_NEAR((double)l->slider->get_thumb_length() / l->slider->get_track_length(), 7.0 / 20, 0.03);
    // The thumb dragged to the end.
    l->slider->set_scroll_ratio(1.0);
    l->slider->last_action = kel_table_slider::kTrack;
    l->slider->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(shown(l), entries(l, 13, 19));
    l->slider->last_action = kel_table_slider::kDown;
    l->slider->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(l->first, 13u) << "nothing further at the end";

    // Drags: 80 px up shows two rows nearer the start, 30 px nothing.
    l->drag_y = 200;
    l->drag_step(120);
    EXPECT_EQ(l->first, 11u);
    EXPECT_EQ(shown(l), entries(l, 11, 17));
    l->drag_step(90);
    EXPECT_EQ(l->first, 11u);
    l->drag_step(90 + 80);
    EXPECT_EQ(l->first, 13u) << "down again";

    l->set_selected_id(15);
    EXPECT_EQ(shown(l), entries(l, 13, 19));
    EXPECT_TRUE(l->row_widgets[2]->is_checked()) << "its row highlighted";
    l->set_selected_id(3);
    EXPECT_EQ(shown(l), entries(l, 3, 9));
    EXPECT_EQ(l->get_selected_name(), l->get_entry_text(3, 0));
    l->set_selected_id(20);
    l->set_selected_id(-1);
    EXPECT_EQ(l->get_selected_id(), 3) << "indexes outside the entries are ignored";
    l->select_by_name("f105.csv");
    EXPECT_EQ(l->get_selected_name(), "f105.csv");

    // A tap on a row selects it and tells the owner.
    EventCounter ev;
    ev.watch(l);
    tap_obj(l->row_widgets[1]);
    EXPECT_EQ(l->get_selected_id(), (int)l->first + 1);
    EXPECT_EQ(ev.value_changed, 1);
}

TEST_F(FileListTest, ChecksSurviveARefreshOfTheSameFolderOnly) {
    const std::string a = folder("a", 5), b = folder("b", 2);
    auto* l = new kel_file_list(gScreen(), a, 660, 0x8000000, true, true, true);
    l->set_check_visible(true);
    EXPECT_FALSE(l->row_widgets[0]->check_box->has_flag(LV_OBJ_FLAG_HIDDEN));
    for (int i : {1, 3}) {
        l->row_widgets[(size_t)i]->set_checked_row(true);
        l->row_widgets[(size_t)i]->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    EXPECT_EQ(l->get_checked_count(), 2);
    l->show_file(a, 0x8000000);
    EXPECT_EQ(l->get_checked_count(), 2) << "the same folder again";
    EXPECT_TRUE(l->row_widgets[3]->is_checked_row());
    EXPECT_EQ(l->get_selected_id(), -1);
    l->show_file(b, 0x8000000);
    l->show_file(a, 0x8000000);
    EXPECT_EQ(l->get_checked_count(), 0) << "another folder in between";
    l->set_all_checked(true);
    std::vector<std::string> names;
    l->get_checked_names(names);
    EXPECT_EQ(names, entries(l, 0, 4));
    EXPECT_FALSE(l->show_file(root.host("/nowhere"), 0x8000000) && l->get_count() != 0);
    EXPECT_EQ(l->get_count(), 0);
    EXPECT_TRUE(l->row_widgets.empty());
}

} // namespace
} // namespace osc::test
