// The file explorer widgets on a temporary folder tree, with a stand-in file list.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "widgets/file_list_view.h"
#include "widgets/kel_btn_title.h"
#include "widgets/kel_catalog_btn.h"
#include "widgets/kel_checkbox.h"
#include "widgets/kel_file_catalog.h"
#include "widgets/kel_file_list_cont.h"
#include "widgets/kel_file_list_title.h"
#include "widgets/kel_file_options.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "tests/widgets/value_widget_fixture.h"

namespace osc::test {
namespace {

namespace fs = std::filesystem;

// A file list of entries kept in memory: what the captioned list forwards to and listens to.
class StandInList : public kel_file_list_view {
public:
    explicit StandInList(kel_obj* parent, int n) : kel_file_list_view(parent), checks(n, false) {}
    void set_check_visible(bool on) override { check_mode = on; }
    void set_all_checked(bool on) override { checks.assign(checks.size(), on); }
    bool get_checked(int i) override { return i >= 0 && i < (int)checks.size() && checks[i]; }
    int get_checked_count() override {
        int n = 0;
        for (bool c : checks)
            n += c ? 1 : 0;
        return n;
    }
    int get_count() override { return (int)checks.size(); }
    void get_checked_names(std::vector<std::string>& out) override {
        for (size_t i = 0; i < checks.size(); i++)
            if (checks[i])
                out.push_back("f" + std::to_string(i));
    }
    bool show_file(const std::string&, uint32_t) override { return true; }
    void clear_rows() override {}
    void set_selected_id(int i) override { selected = i; }
    void select_by_name(const std::string&) override {}
    void set_row_count(int n) override { rows = n; }
    int get_selected_id() override { return selected; }
    std::string get_entry_text(int i, int col) override { return "f" + std::to_string(i) + "/" + std::to_string(col); }
    // A user ticking entry i.
    void tick(int i, bool on) {
        checks[i] = on;
        send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    std::vector<bool> checks;
    bool check_mode = false;
    int selected = -1;
    int rows = 0;
};

class FileWidgetTest : public ValueWidgetTest {
protected:
    void SetUp() override {
        ValueWidgetTest::SetUp();
        gScreen()->clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    }
    void TearDown() override {
        file_list_factory() = nullptr;
        ValueWidgetTest::TearDown();
    }
    void mkdir(const std::string& p) { fs::create_directories(root.host(p)); }
    static std::vector<std::pair<std::string, int>> rows_of(kel_file_catalog* c) {
        std::vector<std::pair<std::string, int>> v;
        for (kel_catalog_btn* b : c->get_buttons())
            v.emplace_back(b->get_name(), lv_obj_get_style_pad_left(b->obj, 0));
        return v;
    }
    static kel_catalog_btn* row_named(kel_file_catalog* c, const std::string& name) {
        for (kel_catalog_btn* b : c->get_buttons())
            if (b->get_name() == name)
                return b;
        return nullptr;
    }
    // Replaces the items of the FILE_OPTIONS section for one construction.
    std::string menu_path() {
        for (auto& e : fs::recursive_directory_iterator(root.path()))
            if (e.path().filename() == "Menu.txt" && e.path().parent_path().filename() == "LNG_00")
                return e.path().string();
        return "";
    }
};

using Rows = std::vector<std::pair<std::string, int>>;

TEST_F(FileWidgetTest, FolderTreeUnfoldsSelectsAndIndents) {
    mkdir("/data/cat/a/a1/a11");
    mkdir("/data/cat/b");
    auto* c = new kel_file_catalog(gScreen(), "/data/cat", "cat", false);
    c->set_pos(10, 10);
    Rows rows = rows_of(c);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (Rows{{"a", 0}, {"b", 0}})) << "the root's folders at indent 0, root folded";
    EXPECT_EQ(c->get_selected_path(), "");
    EventCounter ev;
    ev.watch(c);
    tap_obj(row_named(c, "a"));
    obj_destroy_release();
    ASSERT_NE(row_named(c, "a1"), nullptr) << "unfolded";
    EXPECT_EQ(lv_obj_get_style_pad_left(row_named(c, "a1")->obj, 0), 15);
    EXPECT_TRUE(row_named(c, "a")->is_checked());
    EXPECT_EQ(c->get_selected_path(), "/data/cat/a");
    tap_obj(row_named(c, "a1"));
    obj_destroy_release();
    EXPECT_EQ(lv_obj_get_style_pad_left(row_named(c, "a11")->obj, 0), 30);
    EXPECT_EQ(c->get_selected_path(), "/data/cat/a/a1");
    tap_obj(row_named(c, "a"));
    obj_destroy_release();
    EXPECT_EQ(row_named(c, "a1"), nullptr) << "folded again";
    EXPECT_TRUE(row_named(c, "a")->is_checked()) << "and still selected";
    EXPECT_EQ(ev.value_changed, 3);
    // A tap on a row's fold arrow folds and unfolds it as a tap on its name does.
    ASSERT_NE(row_named(c, "a")->expand_icon, nullptr);
    tap_obj(row_named(c, "a")->expand_icon);
    obj_destroy_release();
    ASSERT_NE(row_named(c, "a1"), nullptr) << "unfolded by its arrow";
    tap_obj(row_named(c, "a")->expand_icon);
    obj_destroy_release();
    EXPECT_EQ(row_named(c, "a1"), nullptr) << "folded by its arrow";
    c->clear_selection();
    EXPECT_EQ(c->get_selected_path(), "");

    auto* with_root = new kel_file_catalog(gScreen(), "/data/cat", "cat", true);
    EXPECT_EQ(rows_of(with_root), (Rows{{"cat", 0}})) << "a folded root hides its folders";
}

TEST_F(FileWidgetTest, FileRowColumnsAreWeighted) {
    const file_row_texts t{"wave.csv", "2026-12-14", "12 KB", "CSV"};
    auto* all = new kel_file_list_cont(gScreen(), "", t, 400, true, true, true);
    EXPECT_EQ(all->weight_sum(), 20);
    EXPECT_EQ(all->name_label->get_width(), 400 * 4 / 20);
    EXPECT_EQ(all->column_a_label->get_width(), 400 * 6 / 20);
    EXPECT_EQ(all->column_b_label->get_width(), 400 * 3 / 20);
    EXPECT_EQ(all->column_c_label->get_width(), 400 * 4 / 20);
    EXPECT_EQ(all->get_column_b_text(), "12 KB");
    EXPECT_TRUE(all->check_box->has_flag(LV_OBJ_FLAG_HIDDEN));
    auto* bare = new kel_file_list_cont(gScreen(), "", t, 400, false, false, false);
    EXPECT_EQ(bare->weight_sum(), 7);
    EXPECT_EQ(bare->column_a_label, nullptr);
}

TEST_F(FileWidgetTest, HeaderCheckBoxAndEntriesFollowEachOther) {
    StandInList* stand_in = nullptr;
    file_list_factory() = [&](kel_obj* parent, const std::string&, uint16_t, uint32_t, bool, bool, bool) {
        return stand_in = new StandInList(parent, 3);
    };
    auto* t = new kel_file_list_title(gScreen(), {"Name", "Date", "Size", "Type"}, "/data", 400, 0xFF, true, true,
                                      true);
    ASSERT_NE(stand_in, nullptr);
    EXPECT_EQ(stand_in->rows, 7);
    t->set_check_visible(true);
    EXPECT_TRUE(stand_in->check_mode);
    EventCounter ev;
    ev.watch(t);
    for (int i = 0; i < 3; i++)
        stand_in->tick(i, true);
    EXPECT_TRUE(t->header->is_checked_row()) << "every entry checked checks the header";
    stand_in->tick(1, false);
    EXPECT_FALSE(t->header->is_checked_row());
    const int before = ev.value_changed; // the entries' own changes bubble up too
    tap_obj(t->header->check_box->btn);
    EXPECT_EQ(t->get_checked_count(), 3) << "the header checks all";
    EXPECT_EQ(ev.value_changed, before + 1);
    tap_obj(t->header->check_box->btn);
    EXPECT_EQ(t->get_checked_count(), 0);
    std::vector<std::string> names;
    t->get_checked_names(names);
    EXPECT_TRUE(names.empty());
    t->set_selected_id(2);
    EXPECT_EQ(t->get_selected_name(), "f2/0");
    EXPECT_EQ(t->get_selected_column_c(), "f2/3");

    // An empty list reporting a change: 0 of 0 counts as all.
    file_list_factory() = [&](kel_obj* parent, const std::string&, uint16_t, uint32_t, bool, bool, bool) {
        return stand_in = new StandInList(parent, 0);
    };
    auto* empty = new kel_file_list_title(gScreen(), {"Name", "", "", ""}, "/data", 400, 0xFF, false, false, false);
    stand_in->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_TRUE(empty->header->is_checked_row());
}

TEST_F(FileWidgetTest, OptionsBarHasOneButtonPerPictureSet) {
    const std::string path = menu_path();
    ASSERT_FALSE(path.empty());
    std::stringstream whole;
    whole << std::ifstream(path).rdbuf();
    const std::string original = whole.str();
    auto with_section = [&](const std::string& body) {
        std::string s = original;
        const size_t from = s.find("<MENU FILE_OPTIONS>");
        const size_t to = s.find("</MENU FILE_OPTIONS>") + std::string("</MENU FILE_OPTIONS>\n").size();
        s.replace(from, to - from, body);
        std::ofstream(path) << s;
    };
    auto* holder = new kel_img(gScreen(), 800, 100, 0xFF202328);
    auto* normal = new kel_file_options(holder);
    EXPECT_EQ(normal->buttons.size(), 8u);
    EXPECT_STREQ(normal->buttons[5]->get_title_text(), "Delete");

    std::string nine = "<MENU FILE_OPTIONS>\nL1><Files>\nL2><Operations>\n";
    for (int i = 0; i < 9; i++)
        nine += "L3><Op" + std::to_string(i) + ">\n";
    nine += "</MENU FILE_OPTIONS>\n";
    with_section(nine);
    auto* many = new kel_file_options(holder);
    with_section("<MENU FILE_OPTIONS>\nL1><Files>\n</MENU FILE_OPTIONS>\n");
    auto* none = new kel_file_options(holder);
    std::ofstream(path) << original;
    EXPECT_EQ(many->buttons.size(), 8u) << "nine captions, eight pictures";
    ASSERT_EQ(none->buttons.size(), 2u);
    EXPECT_STREQ(none->buttons[1]->get_title_text(), "menu error");

    EventCounter ev;
    ev.watch(normal);
    normal->set_pos(0, 300);
    tap_obj(normal->buttons[3]->btn);
    EXPECT_EQ(normal->get_selected_id(), 3u);
    EXPECT_EQ(ev.value_changed, 1);
}

} // namespace
} // namespace osc::test
