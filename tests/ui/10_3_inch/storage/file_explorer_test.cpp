// The file explorer on a temporary storage tree, with USB disks as simulated sticks that the
// hot-plug monitor finds.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "board/api/HotplugCheck.h"
#include "board/devices/hotplug_monitor.h"
#include "board/sim/hotplug/SimHotplug.h"
#include "board/api/UdiskCheck.h"
#include "base/global_mutexes.h"
#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_btn_title.h"
#include "ui/10_3_inch/storage/kel_file_explorer.h"
#include "widgets/kel_file_list.h"
#include "widgets/kel_file_list_title.h"
#include "widgets/kel_file_options.h"
#include "plugins/storage/kel_file_system.h"
#include "ui/10_3_inch/storage/kel_img_preview.h"
#include "widgets/kel_key_line_edit.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_msgbox.h"
#include "widgets/kel_soft_keyboard_full.h"
#include "plugins/storage/kel_storage_control.h"
#include "thirdpart/lvgl/port/lv_port_picture.h"
#include "tests/widgets/keyboard_fixture.h"
#include "tests/support/stand_ins.h"
#include "plugins/storage/storage.h"

namespace osc::test {

class FileExplorerTest : public KeyboardTest {
protected:
    void SetUp() override {
        KeyboardTest::SetUp();
        kel_storage_control::instance().init();
        kel_storage_control::instance().set_copy_file_cnt(0, false);
        kel_file_list::last_path().clear();
        std::filesystem::remove_all(root.host(STORAGE_LOCAL_ROOT));
        dir("");
    }
    void TearDown() override {
        FileSystem::io_hooks() = FileSystem::IoHooks{};
        for (kel_window* w : std::vector<kel_window*>(window_vec()))
            w->close();
        obj_destroy_release();
        KeyboardTest::TearDown();
    }
    void dir(const std::string& rel) { std::filesystem::create_directories(root.host(local(rel))); }
    void file(const std::string& rel, const std::string& text = "x") { root.write(local(rel), text); }
    static std::string local(const std::string& rel) {
        return rel.empty() ? STORAGE_LOCAL_ROOT : std::string(STORAGE_LOCAL_ROOT) + "/" + rel;
    }
    bool exists(const std::string& rel) { return std::filesystem::exists(root.host(local(rel))); }

    static void select(kel_file_explorer* x, const std::string& name) {
        x->file_list->select_by_name(name);
        x->on_selection_changed();
    }
    static void double_tap(kel_file_explorer* x) {
        GestureEvent g;
        g.type = kGestureDoubleTap;
        lv_event_send(x->file_list->obj, (lv_event_code_t)get_event_gesture(), &g);
    }
    static bool disabled(kel_btn* b) { return b->disabled_overlay && !b->disabled_overlay->has_flag(LV_OBJ_FLAG_HIDDEN); }
    static bool option_disabled(kel_file_explorer* x, int i) {
        return x->options->buttons[(size_t)i]->is_disabled();
    }
    static std::vector<std::string> names(kel_file_explorer* x) {
        std::vector<std::string> out;
        for (int i = 0; i < x->file_list->list->get_count(); i++)
            out.push_back(x->file_list->get_entry_name(i));
        return out;
    }
    // Runs the queued update events, as the UI timer does.
    static void settle() {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        kel_obj::exeListUpdate();
        lv_timer_handler();
    }
    // Types a name into an open keyboard and presses its Enter.
    void type_name(kel_soft_keyboard_full* k, const char* name) {
        ASSERT_NE(k, nullptr);
        k->set_input_text(name);
        tap_key((kel_matrix_btns*)k->get_keyboard(), "Enter");
    }
};

namespace {

TEST_F(FileExplorerTest, NavigationEntersFoldersAndGoesBackAndForwardToTheSameRow) {
    dir("alpha");
    dir("wave");
    file("wave/a.csv");
    file("zeta.txt");
    auto* x = new kel_file_explorer(gScreen());
    EXPECT_EQ(x->current_path(), "Local");
    EXPECT_TRUE(disabled(x->up_btn)) << "nothing above Local";
    EXPECT_TRUE(disabled(x->back_btn));
    EXPECT_TRUE(disabled(x->forward_btn));

    select(x, "zeta.txt");
    double_tap(x);
    EXPECT_EQ(x->current_path(), "Local") << "a double tap on a file enters nothing";
    select(x, "wave");
    const int wave_row = x->file_list->get_selected_id();
    double_tap(x);
    EXPECT_EQ(x->current_path(), "Local:/wave");
    EXPECT_FALSE(disabled(x->up_btn));
    EXPECT_FALSE(disabled(x->back_btn));
    select(x, "a.csv");
    x->go_back();
    EXPECT_EQ(x->current_path(), "Local");
    EXPECT_EQ(x->file_list->get_selected_id(), wave_row) << "back reselects the folder's row";
    EXPECT_FALSE(disabled(x->forward_btn));
    x->go_forward();
    EXPECT_EQ(x->current_path(), "Local:/wave");
    EXPECT_EQ(x->file_list->get_selected_name(), "a.csv") << "forward reselects the row left";
    x->go_up();
    EXPECT_EQ(x->current_path(), "Local");
    EXPECT_EQ(x->file_list->get_selected_id(), wave_row);
}

TEST_F(FileExplorerTest, UsbSticksComeAndGoThroughTheHotplugMonitor) {
    install_stand_ins(root);
    UdiskCheck::statfs_hook() = [](const std::string&, unsigned long long* blocks) {
        *blocks = 1000;
        return true;
    };
    HotplugCheck::port() = HotplugPort{};
    HotplugCheck::port().sleep_ms = [](unsigned) {}; // the monitor's settling waits
    HotplugCheck::port().prompt = [](int) {};
    HotplugCheck::instance().reset_for_test();
    root.write("/sim-state/.keep", "");
    int s = open_uevent_socket();
    ASSERT_GE(s, 0);
    std::uint8_t pending = 0;
    int state = -1;
    auto monitor = [&] {
        char buf[1025] = {};
        long n = ::recv(s, buf, 1024, MSG_DONTWAIT);
        HotplugCheck::instance().loop_step(pending, state, n > 0 ? buf : nullptr, n);
        settle();
    };
    dir("wave");
    auto* x = new kel_file_explorer(gScreen());
    x->open_at_dir("Local:/wave");
    ASSERT_EQ(x->current_path(), "Local:/wave");

    root.write("/mnt/usb0/on_stick.txt", "x");
    sim::attach_stick(0, "sda1", "/mnt/usb0", "STICK");
    monitor();
    ASSERT_EQ(x->volume_trees.size(), 2u) << "the stick's tree under Local's";
    EXPECT_EQ(x->current_path(), "Local") << "a disk change leaves a folder for the root";

    x->open_at_dir("STICK");
    ASSERT_EQ(x->current_path(), "STICK");
    EXPECT_EQ(names(x), std::vector<std::string>{"on_stick.txt"});
    EXPECT_FALSE(disabled(x->up_btn)) << "a disk root is not the explorer's root";
    x->go_up();
    EXPECT_EQ(x->current_path(), "STICK") << "but there is nothing above it";

    root.write("/mnt/usb1/.k", "");
    sim::attach_stick(1, "sdb1", "/mnt/usb1", "STICK2");
    monitor();
    EXPECT_EQ(x->volume_trees.size(), 3u);
    EXPECT_EQ(x->current_path(), "STICK") << "a disk root stays shown";
    sim::detach_stick(0, "sda1");
    monitor();
    EXPECT_EQ(x->volume_trees.size(), 2u);
    EXPECT_EQ(x->current_path(), "Local") << "the removed stick's root goes, whatever the other's name";
    EXPECT_EQ(names(x), std::vector<std::string>{"wave"}) << "Local's listing, not the stick's";
    sim::detach_stick(1, "sdb1");
    monitor();
    EXPECT_EQ(x->volume_trees.size(), 1u);
    EXPECT_EQ(x->current_path(), "Local");
    ::close(s);
    UdiskCheck::statfs_hook() = nullptr;
    HotplugCheck::port() = HotplugPort{};
}

TEST_F(FileExplorerTest, TheFilterListsItsTypeOnlyAndPreviewFollowsPictureTypes) {
    dir("folder");
    for (const char* n : {"a.png", "b.bmp", "c.jpg", "d.jpeg", "e.csv"})
        file(n);
    auto* x = new kel_file_explorer(gScreen());
    EXPECT_EQ(names(x).size(), 6u) << "*.* lists folders and every file";
    x->set_filter(1);
    EXPECT_EQ(names(x), std::vector<std::string>{"a.png"}) << ".png lists no folders";
    x->set_filter(0);
    const std::vector<std::pair<const char*, bool>> cases = {
        {"a.png", true}, {"b.bmp", true}, {"c.jpg", true}, {"d.jpeg", false}, {"e.csv", false}, {"folder", false}};
    for (const auto& [name, previews] : cases) {
        select(x, name);
        EXPECT_EQ(!option_disabled(x, 0), previews) << name;
    }
    select(x, "a.png");
    x->preview_selected();
    ASSERT_NE(kel_img_preview::get_open(), nullptr);
    x->preview_selected();
    obj_destroy_release();
    EXPECT_EQ(kel_img_preview::get_open(), nullptr) << "the second request closes it";
}

TEST_F(FileExplorerTest, CopyAndPaste) {
    dir("src");
    dir("dst");
    file("src/a.csv", "aa");
    file("src/b.csv", "bb");
    auto* x = new kel_file_explorer(gScreen());
    EXPECT_TRUE(option_disabled(x, 4)) << "nothing copied: paste disabled";
    x->paste();
    EXPECT_EQ(take_prompt(), "") << "and a paste does nothing";

    x->open_at_dir("Local:/src");
    select(x, "a.csv");
    x->copy_selected();
    EXPECT_EQ(take_prompt(), prompt_text("MSG_NORMAL_COPY_SUCCESS"));
    settle();
    EXPECT_FALSE(option_disabled(x, 4));
    x->paste();
    EXPECT_EQ(take_prompt(), prompt_text("MSG_NORMAL_PASTE_SUCCESS"));
    EXPECT_TRUE(exists("src/a_1.csv")) << "a paste into the source folder takes a free name";

    // A multi-select copy stores every name, so a paste from the cells alone has them all.
    x->set_multi_select(true);
    x->file_list->list->set_all_checked(false);
    x->refresh();
    int a = -1, b = -1;
    for (int i = 0; i < x->file_list->list->get_count(); i++) {
        if (x->file_list->get_entry_name(i) == "a.csv") a = i;
        if (x->file_list->get_entry_name(i) == "b.csv") b = i;
    }
    auto* list = static_cast<kel_file_list*>(x->file_list->list);
    list->entries[(size_t)a].mark = 1;
    list->entries[(size_t)b].mark = 1;
    x->copy_selected();
    take_prompt();
    x->close();
    obj_destroy_release();
    auto* y = new kel_file_explorer(gScreen());
    y->open_at_dir("Local:/dst");
    y->paste();
    EXPECT_EQ(take_prompt(), prompt_text("MSG_NORMAL_PASTE_SUCCESS"));
    EXPECT_TRUE(exists("dst/a.csv"));
    EXPECT_TRUE(exists("dst/b.csv")) << "the second copied name is pasted too";
}

// A write step that finds the medium full.
ssize_t full_medium(int, const void*, std::size_t) {
    errno = ENOSPC;
    return -1;
}

TEST_F(FileExplorerTest, APasteHittingAFullMediumSaysSoEvenNextToAnotherFailure) {
    dir("src");
    dir("dst");
    file("src/gone.csv");
    file("src/big.csv", "data");
    auto* x = new kel_file_explorer(gScreen());
    x->open_at_dir("Local:/src");
    x->set_multi_select(true);
    auto* list = static_cast<kel_file_list*>(x->file_list->list);
    list->set_all_checked(true);
    x->copy_selected();
    take_prompt();
    std::filesystem::remove(root.host(local("src/gone.csv")));
    x->open_at_dir("Local:/dst");
    FileSystem::io_hooks().write = full_medium;
    x->paste();
    EXPECT_EQ(take_prompt(), prompt_text("MSG_ERROR_SPACE_FULL"));
    FileSystem::io_hooks() = FileSystem::IoHooks{};
    std::filesystem::remove(root.host(local("src/big.csv")));
    x->paste();
    EXPECT_EQ(take_prompt(), prompt_text("MSG_ERROR_PASTE_FAIL"));
}

TEST_F(FileExplorerTest, NamesThatLeaveTheFolderAreRefused) {
    dir("sub");
    file("sub/a.csv");
    file("sub/b.csv");
    auto* x = new kel_file_explorer(gScreen());
    x->open_at_dir("Local:/sub");
    for (const char* bad : {"..", ".", "../out", "x/y"}) {
        x->new_folder();
        type_name(x->new_folder_keyboard, bad);
        EXPECT_EQ(take_prompt(), prompt_text("MSG_ERROR_CREATE_FAIL")) << bad;
        EXPECT_EQ(x->new_folder_keyboard, nullptr);
    }
    EXPECT_FALSE(exists("out"));
    x->new_folder();
    type_name(x->new_folder_keyboard, "made");
    EXPECT_EQ(take_prompt(), prompt_text("MSG_NORMAL_CREATE_SUCCESS"));
    EXPECT_TRUE(exists("sub/made"));
    EXPECT_EQ(x->file_list->get_selected_name(), "made");

    select(x, "a.csv");
    x->rename_selected();
    ASSERT_NE(x->rename_keyboard, nullptr);
    for (const char* bad : {"..", "../moved.csv"}) {
        type_name(x->rename_keyboard, bad);
        EXPECT_EQ(take_prompt(), prompt_text("MSG_ERROR_RENAME_FAIL")) << bad;
    }
    EXPECT_FALSE(exists("moved.csv"));
    type_name(x->rename_keyboard, "b.csv");
    EXPECT_EQ(take_prompt(), prompt_text("MSG_NORMAL_FILE_EXIST"));
    EXPECT_NE(x->rename_keyboard, nullptr) << "the keyboard stays for another name";
    type_name(x->rename_keyboard, "c.csv");
    EXPECT_EQ(take_prompt(), prompt_text("MSG_NORMAL_RENAME_SUCCESS"));
    obj_destroy_release();
    EXPECT_EQ(x->rename_keyboard, nullptr);
    EXPECT_TRUE(exists("sub/c.csv"));
    EXPECT_FALSE(exists("sub/a.csv"));
}

TEST_F(FileExplorerTest, MultiSelectDeletesEveryCheckedEntry) {
    dir("keep");
    file("a.csv");
    file("b.csv");
    auto* x = new kel_file_explorer(gScreen());
    x->set_multi_select(true);
    EXPECT_TRUE(option_disabled(x, 1));
    EXPECT_TRUE(option_disabled(x, 2));
    auto* list = static_cast<kel_file_list*>(x->file_list->list);
    EXPECT_TRUE(list->check_visible);
    for (size_t i = 0; i < list->entries.size(); i++)
        list->entries[i].mark = list->entries[i].name != "keep";
    x->delete_selected();
    ASSERT_NE(x->delete_box, nullptr);
    lv_event_send(x->delete_box->obj, LV_EVENT_READY, nullptr);
    EXPECT_EQ(take_prompt(), prompt_text("MSG_NORMAL_DELETE_SUCCESS"));
    EXPECT_EQ(names(x), std::vector<std::string>{"keep"});
    x->set_multi_select(false);
    EXPECT_FALSE(option_disabled(x, 1));
    EXPECT_FALSE(list->check_visible);
}

TEST_F(FileExplorerTest, TheChooserReportsByItsMode) {
    dir("sub");
    file("a.csv");
    struct Case {
        bool folder_mode;
        const char* selected; // "" none
        bool reported;
        const char* choice;
        const char* shown_after;
    };
    const Case cases[] = {
        {true, "", true, "Local", "Local"},
        {true, "sub", true, "Local:/sub", "Local"},
        {true, "a.csv", true, "Local", "Local"},
        {false, "", false, "", "Local"},
        {false, "sub", false, "Local:/sub", "Local:/sub"},
        {false, "a.csv", true, "Local:/a.csv", "Local"},
    };
    for (const Case& c : cases) {
        auto* x = new kel_file_explorer(gScreen(), STORAGE_LOCAL_ROOT, "Local", FILE_TYPE_ALL, c.folder_mode, true);
        int reported = 0;
        if (*c.selected)
            select(x, c.selected);
        const std::string choice = x->get_selected_path();
        ASSERT_EQ(x->get_selected_real_path(), display_path_to_real(choice));
        lv_obj_add_event_cb(
            x->obj, [](lv_event_t* e) { ++*(int*)lv_event_get_user_data(e); }, LV_EVENT_VALUE_CHANGED, &reported);
        x->on_ok();
        const std::string label = std::string(c.folder_mode ? "folder " : "file ") + c.selected;
        EXPECT_EQ(reported, c.reported ? 1 : 0) << label;
        EXPECT_EQ(choice, c.choice) << label;
        EXPECT_EQ(x->current_path(), c.shown_after) << label;
        if (!c.folder_mode && !*c.selected) {
            EXPECT_EQ(take_prompt(), prompt_text("MSG_NORMAL_SELECT_FILE"));
        }
        if (*c.choice) {
            EXPECT_EQ(x->get_selected_real_path(), display_path_to_real(x->get_selected_path())) << label;
        }
        x->close();
        obj_destroy_release();
    }
}

TEST_F(FileExplorerTest, BothConfigurationsDraw) {
    dir("wave");
    for (int i = 0; i < 12; i++)
        file("f" + std::to_string(i) + ".csv");
    for (bool manager : {true, false}) {
        kel_file_explorer* x = manager ? new kel_file_explorer(gScreen())
                                       : new kel_file_explorer(gScreen(), STORAGE_LOCAL_ROOT, "Local", FILE_TYPE_ALL, false, true);
        x->center();
        select(x, "f3.csv");
        lv_obj_invalidate(lv_disp_get_scr_act(disp));
        lv_refr_now(disp);
        const std::string name = manager ? "/explorer.png" : "/chooser.png";
        std::vector<uint32_t> frame(ui_plane_pixels(), ui_plane_pixels() + 1024 * 600);
        ASSERT_EQ(save_png_file(1024, 600, (const uint8_t*)frame.data(), name.c_str()), 0);
        EXPECT_EQ(std::system(("pngcheck -q " + root.host(name) + " >/dev/null").c_str()), 0);
        if (const char* keep = std::getenv("OSC_KEEP_EXPLORER_SCREEN"))
            std::filesystem::copy_file(root.host(name), keep + name, std::filesystem::copy_options::overwrite_existing);
        x->close();
        obj_destroy_release();
    }
}

} // namespace
} // namespace osc::test
