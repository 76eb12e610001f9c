// Setup files from the storage request cell: names under the three naming rules, the overwrite
// question, refused names, and loads handed to the acquisition thread's deferred actions.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DeferredActions.h"
#include "YControl.h"
#include "YLinks.h"
#include "kel_msgbox.h"
#include "kel_save_workers.h"
#include "kel_storage_control.h"
#include "keyboard_fixture.h"
#include "main_screen_parts.h"
#include "setup_jobs.h"
#include "storage.h"

namespace osc::test {
namespace {

const std::string kSettingDir = std::string(STORAGE_LOCAL_ROOT) + "/setting";

class SetupFiles : public KeyboardTest {
protected:
    static void SetUpTestSuite() {
        KeyboardTest::SetUpTestSuite();
        static YLinks links;
        if (!get_y_controller()) {
            set_y_links(&links);
            create_y_controller();
        }
    }
    void SetUp() override {
        KeyboardTest::SetUp();
        auto& sc = kel_storage_control::instance();
        sc.init();
        std::filesystem::remove_all(root.host(kSettingDir));
        std::filesystem::create_directories(root.host(kSettingDir));
        set_text(&kel_storage_control::set_setting_save_path, "Local:/setting");
        set_text(&kel_storage_control::set_setting_save_name, "setup");
        sc.set_setting_name_suffix(0, false);
        get_setup_load_steps() = setup_load_steps{};
        deferred_actions().run_pending();
    }
    void TearDown() override {
        deferred_actions().run_pending();
        get_setup_load_steps() = setup_load_steps{};
        KeyboardTest::TearDown();
    }
    static void set_text(bool (kel_storage_control::*set)(const char*, unsigned, bool), const std::string& v) {
        (kel_storage_control::instance().*set)(v.c_str(), static_cast<unsigned>(v.size() + 1), false);
    }
    // The request as the Save button makes it: the worker exists, then the cell is written.
    static void request(int code) {
        if (code == kel_storage_control::REQ_SETUP_SAVE)
            SettingSave::instance();
        else
            SettingLoad::instance();
        kel_storage_control::instance().set_save_request(static_cast<std::uint8_t>(code), true);
        pump();
    }
    static void pump() {
        kel_obj::exeListUpdate();
        lv_timer_handler();
    }
    std::vector<std::string> files() {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(root.host(kSettingDir)))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string read(const std::string& name) { return root.read(kSettingDir + "/" + name); }
};

TEST_F(SetupFiles, IndexRuleWritesASecondFileUnderAnIndexedName) {
    request(kel_storage_control::REQ_SETUP_SAVE);
    EXPECT_NE(take_prompt().find("Local:/setting/setup.set"), std::string::npos);
    // The second through the main screen's save hook, as the Quick key in setup mode asks.
    connect_save_workers();
    get_main_screen_parts().request_save(kel_storage_control::REQ_SETUP_SAVE);
    pump();
    const std::vector<std::string> f = files();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0], "setup.set");
    EXPECT_NE(f[1], "setup.set");
    EXPECT_EQ(f[1].rfind("setup", 0), 0u);
    EXPECT_NE(read("setup.set").find("setting_save_name:"), std::string::npos) << "every setting is a line";
}

TEST_F(SetupFiles, UnchangedNameAsksAndReplacesOnlyTheExactName) {
    kel_storage_control::instance().set_setting_name_suffix(2, false);
    root.write(kSettingDir + "/setup.set", "old");
    request(kel_storage_control::REQ_SETUP_SAVE);
    SettingSave* s = SettingSave::instance();
    ASSERT_NE(s->question, nullptr) << "an existing file is not replaced unasked";
    EXPECT_EQ(read("setup.set"), "old");
    lv_event_send(s->question->obj, LV_EVENT_READY, nullptr);
    pump();
    EXPECT_NE(read("setup.set"), "old");
    EXPECT_EQ(files().size(), 1u);

    // Only a name differing in letter case: the confirmed save goes to a new indexed file.
    std::filesystem::remove(root.host(kSettingDir + "/setup.set"));
    root.write(kSettingDir + "/SETUP.set", "other");
    request(kel_storage_control::REQ_SETUP_SAVE);
    if (s->question) { // a case-insensitive medium reports the name as taken
        lv_event_send(s->question->obj, LV_EVENT_READY, nullptr);
        pump();
    }
    EXPECT_EQ(read("SETUP.set"), "other");
    EXPECT_EQ(files().size(), 2u);
}

TEST_F(SetupFiles, TypedNamesThatAreNoPlainFileNameAreRefused) {
    struct Case {
        const char* name;
        const char* prompt;
    } cases[] = {{"", "MSG_NORMAL_NAME_EMPTY"}, {"../escape", "MSG_ERROR_SAVE_FAIL"},
                 {"..", "MSG_ERROR_SAVE_FAIL"}, {"a/b", "MSG_ERROR_SAVE_FAIL"}};
    for (const Case& c : cases) {
        set_text(&kel_storage_control::set_setting_save_name, c.name);
        drain_prompts();
        request(kel_storage_control::REQ_SETUP_SAVE);
        EXPECT_EQ(take_prompt(), prompt_text(c.prompt)) << c.name;
        EXPECT_TRUE(files().empty()) << c.name;
    }
    EXPECT_FALSE(root.exists(std::string(STORAGE_LOCAL_ROOT) + "/escape.set"));
    set_text(&kel_storage_control::set_setting_save_path, "Local:/nowhere");
    set_text(&kel_storage_control::set_setting_save_name, "setup");
    request(kel_storage_control::REQ_SETUP_SAVE);
    EXPECT_EQ(take_prompt(), prompt_text("MSG_ERROR_PATH_NOT_EXIST"));
}

TEST_F(SetupFiles, LoadRunsAsADeferredActionAndBringsBackTheChannels) {
    YControl* y = get_y_controller();
    ASSERT_NE(y, nullptr);
    y->set_channel_active(1, false);
    request(kel_storage_control::REQ_SETUP_SAVE);
    ASSERT_EQ(files(), std::vector<std::string>{"setup.set"});
    y->set_channel_active(1, true);

    std::vector<std::string> order;
    setup_load_steps& s = get_setup_load_steps();
    s.clear_meas_items = [&] { order.push_back("clear"); };
    s.reapply_fft = [&] { order.push_back("fft"); };
    s.reapply_meas_indicator = [&] { order.push_back("indicator"); };
    s.update_counter_precision = [&] { order.push_back("counter"); };
    set_text(&kel_storage_control::set_setting_load_file, "Local:/setting/setup.set");
    drain_prompts();
    request(kel_storage_control::REQ_SETUP_LOAD);
    EXPECT_TRUE(order.empty()) << "nothing happens on the UI thread";
    EXPECT_TRUE(y->get_model(1)->get_active());
    EXPECT_EQ(deferred_actions().run_pending(), 1u);
    EXPECT_FALSE(y->get_model(1)->get_active());
    EXPECT_EQ(order, (std::vector<std::string>{"clear", "fft", "indicator", "counter"}));
    EXPECT_EQ(take_prompt(), prompt_text("MSG_NORMAL_LOAD_SUCCESS"));
    y->set_channel_active(1, true);
}

TEST_F(SetupFiles, MissingOrRejectedFileKeepsWhatItMust) {
    int cleared = 0;
    get_setup_load_steps().clear_meas_items = [&] { ++cleared; };
    set_text(&kel_storage_control::set_setting_load_file, "Local:/setting/none.set");
    request(kel_storage_control::REQ_SETUP_LOAD);
    EXPECT_EQ(take_prompt(), prompt_text("MSG_ERROR_FILE_NOT_EXIST"));
    EXPECT_EQ(deferred_actions().run_pending(), 0u);
    EXPECT_EQ(cleared, 0) << "the measurement items stay";

    root.write(kSettingDir + "/empty.set", "");
    set_text(&kel_storage_control::set_setting_load_file, "Local:/setting/empty.set");
    request(kel_storage_control::REQ_SETUP_LOAD);
    EXPECT_EQ(deferred_actions().run_pending(), 1u);
    EXPECT_EQ(take_prompt(), prompt_text("MSG_ERROR_LOAD_FAIL"));
    EXPECT_EQ(cleared, 1);
}

} // namespace
} // namespace osc::test
