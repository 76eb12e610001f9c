// The export and import window bases: the save sequence, refused names and folders, hidden
// types and the import filters, on the display port with the installed language packages.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "widgets/kel_drop_btn_title.h"
#include "ui/10_3_inch/storage/kel_file_export_win.h"
#include "ui/10_3_inch/storage/kel_file_import_win.h"
#include "plugins/storage/kel_file_system.h"
#include "widgets/kel_label_box.h"
#include "widgets/kel_path_box.h"
#include "widgets/kel_path_edit.h"
#include "tests/widgets/keyboard_fixture.h"
#include "plugins/storage/storage.h"

namespace osc::test {
namespace {

bool is_open(kel_window* w) {
    auto& v = window_vec();
    return std::find(v.begin(), v.end(), w) != v.end() && w->obj && !w->is_pending_destroy();
}

// A feature's export window: records what the base hands its writer and writes the file.
class TestExport : public kel_file_export_win {
public:
    explicit TestExport(kel_obj* parent, bool fail = false) : kel_file_export_win(parent), fail(fail) {
        init_content();
        path_box->set_text("Local:/wave");
        name_box->set_text("wave");
    }
    std::int32_t export_file(std::uint8_t type, const std::string& dir, const std::string& file) override {
        calls.push_back(std::to_string(type) + " " + file);
        if (fail)
            return -1;
        FileSystem::WriteDataToFile(join_path(dir, file), "x", 1, false);
        return 0;
    }
    void on_type_changed() override { ++type_changes; }
    bool fail;
    int type_changes = 0;
    std::vector<std::string> calls;
};

class BaseOnlyExport : public kel_file_export_win {
public:
    explicit BaseOnlyExport(kel_obj* parent) : kel_file_export_win(parent) {
        init_content();
        path_box->set_text("Local:/wave");
        name_box->set_text("wave");
    }
};

class TestImport : public kel_file_import_win {
public:
    explicit TestImport(kel_obj* parent) : kel_file_import_win(parent) { init_content(); }
};

class FileWindows : public KeyboardTest {
protected:
    void SetUp() override {
        KeyboardTest::SetUp();
        std::filesystem::remove_all(root.host(std::string(STORAGE_LOCAL_ROOT) + "/wave"));
        std::filesystem::create_directories(root.host(std::string(STORAGE_LOCAL_ROOT) + "/wave"));
    }
    void TearDown() override {
        for (kel_window* w : std::vector<kel_window*>(window_vec()))
            w->close();
        obj_destroy_release();
        KeyboardTest::TearDown();
    }
    std::string wave_file(const char* name) { return std::string(STORAGE_LOCAL_ROOT) + "/wave/" + name; }
};

TEST_F(FileWindows, ExportWritesTheTypedNameAndReportsTheShownPath) {
    auto* w = new TestExport(gScreen());
    w->cb_save_clicked();
    ASSERT_EQ(w->calls, std::vector<std::string>{"0 wave.csv"});
    EXPECT_TRUE(root.exists(wave_file("wave.csv")));
    const std::string said = take_prompt();
    EXPECT_EQ(said.rfind(prompt_text("MSG_NORMAL_SAVE_PATH"), 0), 0u) << said;
    EXPECT_NE(said.find("Local:/wave/wave.csv"), std::string::npos) << said;
    EXPECT_FALSE(is_open(w));

    auto* again = new TestExport(gScreen());
    again->cb_save_clicked();
    ASSERT_EQ(again->calls.size(), 1u);
    EXPECT_NE(again->calls[0], "0 wave.csv") << "an existing file is never overwritten";
}

TEST_F(FileWindows, ExportRefusalsKeepTheWindowOpenAndWriteNothing) {
    struct Case {
        const char* folder;
        const char* name;
        const char* prompt;
    } cases[] = {
        {"Local:/gone", "wave", "MSG_ERROR_PATH_NOT_EXIST"},
        {"Local:/wave", "", "MSG_NORMAL_NAME_EMPTY"},
        {"Local:/wave", "../../escape", "MSG_ERROR_SAVE_FAIL"},
        {"Local:/wave", "..", "MSG_ERROR_SAVE_FAIL"},
    };
    for (const Case& c : cases) {
        auto* w = new TestExport(gScreen());
        w->path_box->set_text(c.folder);
        w->name_box->set_text(c.name);
        drain_prompts();
        w->cb_save_clicked();
        EXPECT_EQ(take_prompt(), prompt_text(c.prompt)) << c.folder << " " << c.name;
        EXPECT_TRUE(w->calls.empty()) << c.name;
        EXPECT_TRUE(is_open(w)) << c.name;
        w->close();
    }
    EXPECT_FALSE(root.exists(std::string(STORAGE_LOCAL_ROOT) + "/escape.csv"));
}

TEST_F(FileWindows, ExportWithoutAWriterFailsAndCloses) {
    auto* base = new BaseOnlyExport(gScreen());
    base->cb_save_clicked();
    EXPECT_EQ(take_prompt(), prompt_text("MSG_ERROR_SAVE_FAIL"));
    EXPECT_FALSE(is_open(base));
    auto* failing = new TestExport(gScreen(), true);
    failing->cb_save_clicked();
    EXPECT_EQ(take_prompt(), prompt_text("MSG_ERROR_SAVE_FAIL"));
    EXPECT_FALSE(is_open(failing));
}

TEST_F(FileWindows, HidingTheSelectedTypeSelectsTheFirstShownOne) {
    auto* w = new TestExport(gScreen());
    ASSERT_EQ(w->type_box->get_count(), 3) << "CSV, HTML, PDF";
    w->set_type_hidden(7, true);
    EXPECT_EQ(w->type_changes, 0) << "beyond the options: nothing";
    w->set_type_hidden(1, true);
    EXPECT_EQ(w->type_changes, 0) << "not the selected one";
    w->set_type_hidden(0, true);
    EXPECT_EQ(w->type_box->get_selected(), 2);
    EXPECT_EQ(w->type_changes, 1);
    w->set_type_hidden(2, true);
    EXPECT_EQ(w->type_box->get_selected(), 2) << "every option hidden: the selection stays";
    EXPECT_EQ(w->type_changes, 1);
    EXPECT_EQ(kel_file_export_win::type_suffix(1), ".html");
    EXPECT_EQ(kel_file_export_win::type_suffix(3), "");
}

TEST_F(FileWindows, ImportOptionsRestrictTheChooser) {
    auto* w = new TestImport(gScreen());
    EXPECT_EQ(w->path_box->edit->browse_mode, 0) << "the chooser picks a file";
    EXPECT_EQ(w->path_box->edit->type_mask, 0x20u) << "option 0: .csv";
    w->apply_type_filter(1);
    EXPECT_EQ(w->path_box->edit->type_mask, 0x10u) << "option 1: .dat";
    w->apply_type_filter(2);
    EXPECT_EQ(w->path_box->edit->type_mask, 0x10u) << "option 2 keeps the filter";
    w->type_box->set_selected(0);
    w->refresh_type_box();
    EXPECT_EQ(w->path_box->edit->type_mask, 0x20u);
}

} // namespace
} // namespace osc::test
