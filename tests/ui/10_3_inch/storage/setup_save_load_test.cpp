// Setup files from the storage request cell: names under the three naming rules, the overwrite
// question, refused names, and loads handed to the acquisition thread's deferred actions.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>

#include "core/measure/kel_meas_control.h"
#include "core/hardware/DeferredActions.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YLinks.h"
#include "widgets/kel_msgbox.h"
#include "ui/10_3_inch/storage/kel_save_workers.h"
#include "ui/10_3_inch/storage/kel_storage.h"
#include "plugins/storage/kel_storage_control.h"
#include "tests/widgets/keyboard_fixture.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "plugins/storage/setup_jobs.h"
#include "plugins/storage/storage.h"
#include "data/sys_param/sys_param.h"
#include "data/sys_param/DataCellBase.h"
#include "plugins/storage/storage_setup_transfer.h"
#include "plugins/scpi/scpi_cmd/scpi_setup_block.h"
#include "tests/support/stand_ins.h"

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
    connect_storage_windows();
    get_main_screen_parts().storage.request_save(kel_storage_control::REQ_SETUP_SAVE);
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

// The measurement items of the result area come back from a loaded setup in their order, with
// the indicator item the setup was saved with; the items shown before the load go.
TEST_F(SetupFiles, LoadBringsBackTheMeasurementItems) {
    kel_meas_control& m = kel_meas_control::instance();
    if (!m.model())
        m.init();
    get_setup_load_steps() = setup_load_program_steps();
    using Triple = std::tuple<int, int, int>;
    const std::vector<Triple> saved = {{0, 0, 0}, {1, 0, 0}, {2, 1, 1}, {24, 0, 0}};  // MAX, MIN, PK_PK CH2, FREQ
    const auto listed = [&m] {
        std::vector<Triple> out;
        for (const auto& p : m.get_item_list())
            out.emplace_back(p->item, p->src1, p->src2);
        return out;
    };
    m.clear_items();
    for (const auto& [item, src1, src2] : saved)
        m.add_item(static_cast<std::uint8_t>(item), static_cast<std::uint8_t>(src1), static_cast<std::uint8_t>(src2));
    m.set_indicator(1, 0, 0, true);
    request(kel_storage_control::REQ_SETUP_SAVE);
    ASSERT_EQ(files(), std::vector<std::string>{"setup.set"});

    m.clear_items();
    m.add_item(23, 0, 0);  // PERIOD
    set_text(&kel_storage_control::set_setting_load_file, "Local:/setting/setup.set");
    request(kel_storage_control::REQ_SETUP_LOAD);
    EXPECT_EQ(deferred_actions().run_pending(), 1u);
    EXPECT_EQ(listed(), saved);
    EXPECT_EQ(m.get_indicator_param_index(), 1);
    m.clear_items();
}

// Setup files damaged as a careless client or a bad medium damages them, made from a saved setup
// under many seeds. A file is lines "name:value;" in any order, and a last line without its line
// feed still counts: one cut where a line ends is a shorter setup of whole lines and loads. Every
// other damage leaves no setup file; its load fails and changes no setting (all of them are
// compared through an export before and after).
TEST_F(SetupFiles, DamagedSetupFilesFailToLoadAndChangeNothing) {
    YControl* y = get_y_controller();
    ASSERT_NE(y, nullptr);
    auto& sc = kel_storage_control::instance();
    y->set_channel_active(1, false);
    request(kel_storage_control::REQ_SETUP_SAVE);
    ASSERT_EQ(files(), std::vector<std::string>{"setup.set"});
    // The lines a half-applied load would change first: the settings below differ from them and
    // every cut keeps them.
    std::string front, rest;
    {
        std::istringstream in(read("setup.set"));
        for (std::string line; std::getline(in, line);) {
            const bool first = line.rfind("[1]Active:", 0) == 0 || line.rfind("setting_name_suffix:", 0) == 0;
            (first ? front : rest) += line + "\n";
        }
    }
    ASSERT_EQ(std::count(front.begin(), front.end(), '\n'), 2) << front;
    const std::string good = front + rest;
    ASSERT_GT(good.size(), 10000u);
    auto settle_changes = [&] {
        y->set_channel_active(1, true);
        sc.set_setting_name_suffix(1, false);
    };
    const std::string check_dir = std::string(STORAGE_LOCAL_ROOT) + "/check";
    auto snapshot = [&](const char* name) {
        EXPECT_EQ(export_data_file(check_dir.c_str(), name), 0);
        return root.read(check_dir + "/" + name);
    };
    auto ends_a_line = [&](std::size_t at) { return good[at - 1] == ';' || good[at - 1] == '\n'; };

    enum Kind {
        CutInsideALine, CutAfterALine, RandomBytes, Nuls, NoLineEnds, NulAtAByte, GarbageLine, CrLfLineEnds,
        // Names that are no setup file, made once each.
        AFolder, AFifo, Oversized, Kinds
    };
    const char* const kind_names[] = {"cut inside a line", "cut after a whole line", "random bytes",
                                      "NUL bytes", "no line ends", "a NUL at a byte", "a garbage line",
                                      "CR LF line ends", "a folder", "a FIFO", "larger than a setup (sparse)"};
    const std::string broken_path = root.host(kSettingDir + "/broken.set");
    for (int kind = 0; kind < Kinds; ++kind) {
        for (unsigned seed = 1; seed <= (kind >= AFolder ? 1u : 40u); ++seed) {
            SCOPED_TRACE(std::string(kind_names[kind]) + ", seed " + std::to_string(seed));
            std::mt19937 gen(seed * 7919u + static_cast<unsigned>(kind));
            auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(gen); };
            std::string broken;
            switch (kind) {
            case CutInsideALine: {
                std::size_t at = 1 + below(good.size() / 2);
                while (ends_a_line(at))
                    --at;
                broken = good.substr(0, at);
                break;
            }
            case CutAfterALine: {
                std::size_t at = good.find('\n', 1 + below(good.size() / 2));
                broken = good.substr(0, seed % 2 ? at : at + 1); // with or without its line feed
                break;
            }
            case RandomBytes:
                broken.resize(1 + below(4096));
                for (char& c : broken)
                    c = static_cast<char>(below(256));
                break;
            case Nuls:
                broken.assign(1 + below(4096), '\0');
                break;
            case NoLineEnds:
                broken = good;
                std::replace(broken.begin(), broken.end(), '\n', ' ');
                break;
            case NulAtAByte:
                broken = good;
                broken[below(good.size())] = '\0';
                break;
            case GarbageLine: {
                // A line that is no "name:value;" line, first or between two whole lines.
                std::string junk(1 + below(40), ' ');
                for (char& c : junk)
                    c = static_cast<char>(seed % 2 ? 0x80 + below(0x7F) : 'a' + below(26));
                std::size_t at = seed % 3 ? 0 : good.find('\n', below(good.size() - 1)) + 1;
                broken = good;
                broken.insert(at, junk + "\n");
                break;
            }
            case CrLfLineEnds:
                for (char c : good)
                    broken += c == '\n' ? std::string("\r\n") : std::string(1, c);
                break;
            default:
                break;
            }
            std::filesystem::remove_all(broken_path);
            if (kind == AFolder) {
                std::filesystem::create_directory(broken_path);
            } else if (kind == AFifo) {
                ASSERT_EQ(::mkfifo(broken_path.c_str(), 0600), 0);
            } else if (kind == Oversized) {
                root.write(kSettingDir + "/broken.set", good);
                std::filesystem::resize_file(broken_path, 64u << 20);
            } else {
                root.write(kSettingDir + "/broken.set", broken);
            }
            // (A loaded setup names the file it was loaded from.)
            set_text(&kel_storage_control::set_setting_load_file, "Local:/setting/broken.set");
            settle_changes();
            const std::string before = snapshot("before.set");
            drain_prompts();
            request(kel_storage_control::REQ_SETUP_LOAD);
            ASSERT_EQ(deferred_actions().run_pending(), 1u);
            if (kind == CutAfterALine) {
                EXPECT_EQ(take_prompt(), prompt_text("MSG_NORMAL_LOAD_SUCCESS"));
                EXPECT_FALSE(y->get_model(1)->get_active()) << "the file's lines are loaded";
                EXPECT_EQ(sc.get_setting_name_suffix(), 0);
            } else {
                EXPECT_EQ(take_prompt(), prompt_text("MSG_ERROR_LOAD_FAIL"));
                EXPECT_EQ(snapshot("after.set"), before) << "no setting changed";
            }
        }
    }
    y->set_channel_active(1, true);
}

// The per-cell files of the settings (names and contents).
std::map<std::string, std::string> param_files(const TempRoot& root) {
    std::map<std::string, std::string> out;
    if (!root.exists(PARAM_FILE_DIR))
        return out;
    for (auto& e : std::filesystem::directory_iterator(root.host(PARAM_FILE_DIR)))
        out[e.path().filename().string()] = root.read(std::string(PARAM_FILE_DIR) + e.path().filename().string());
    return out;
}

// A saved setup whose lines a client damaged so that values no longer load as written: the
// ";" gone, the values emptied, every value replaced by F, or one line only of many damaged.
// Loaded as a file or as a block, it is refused as a whole: no cell changes (all compared through
// an export before and after), no per-cell file is written and the measurement items stay.
TEST_F(SetupFiles, ASetupWithValuesThatDoNotLoadChangesNothingAsAFileOrABlock) {
    YControl* y = get_y_controller();
    ASSERT_NE(y, nullptr);
    ASSERT_TRUE(install_stand_ins(root));
    kel_meas_control& m = kel_meas_control::instance();
    if (!m.model())
        m.init();
    get_setup_load_steps() = setup_load_program_steps();
    y->set_channel_active(1, false);
    request(kel_storage_control::REQ_SETUP_SAVE);
    ASSERT_EQ(files(), std::vector<std::string>{"setup.set"});
    const std::string good = read("setup.set");
    enum Kind { NoSemicolons, EmptyValues, AllF, OneLine, Kinds };
    const char* const kind_names[] = {"no \";\"", "empty values", "every value F", "one line without \";\""};
    auto damage = [&](int kind) {
        std::istringstream in(good);
        std::string out;
        int n = 0;
        for (std::string line; std::getline(in, line); ++n) {
            const std::size_t colon = line.find(':'), semi = line.rfind(';');
            const std::string value = line.substr(colon + 1, semi - colon - 1);
            switch (kind) {
            case NoSemicolons: line.erase(semi, 1); break;
            case EmptyValues: line = line.substr(0, colon + 1) + ";"; break;
            case AllF: line = line.substr(0, colon + 1) + std::string(std::max<std::size_t>(value.size(), 8), 'F') + ";"; break;
            case OneLine:
                if (n == 200)
                    line.erase(semi, 1);
                break;
            }
            out += line + "\n";
        }
        return out;
    };
    const std::string check_dir = std::string(STORAGE_LOCAL_ROOT) + "/check";
    auto snapshot = [&](const char* name) {
        EXPECT_EQ(export_data_file(check_dir.c_str(), name), 0);
        return root.read(check_dir + "/" + name);
    };
    for (int kind = 0; kind < Kinds; ++kind) {
        for (bool block : {false, true}) {
            SCOPED_TRACE(std::string(kind_names[kind]) + (block ? ", as a block" : ", as a file"));
            const std::string broken = damage(kind);
            y->set_channel_active(1, true);
            m.clear_items();
            m.add_item(23, 1, 1);  // PERIOD of CH2
            const std::string before = snapshot("before.set");
            const auto files_before = param_files(root);
            drain_prompts();
            if (block) {
                EXPECT_EQ(Storage_LoadSetParamBuff(broken.data(), static_cast<int>(broken.size())), -1);
            } else {
                root.write(kSettingDir + "/broken.set", broken);
                set_text(&kel_storage_control::set_setting_load_file, "Local:/setting/broken.set");
                request(kel_storage_control::REQ_SETUP_LOAD);
                ASSERT_EQ(deferred_actions().run_pending(), 1u);
                EXPECT_EQ(take_prompt(), prompt_text("MSG_ERROR_LOAD_FAIL"));
            }
            EXPECT_EQ(snapshot("after.set"), before) << "no setting changed";
            EXPECT_TRUE(y->get_model(1)->get_active());
            EXPECT_EQ(param_files(root), files_before) << "no per-cell file written";
            ASSERT_EQ(m.get_item_list().size(), 1u) << "the measurement items stay";
            EXPECT_EQ(m.get_item_list().front()->item, 23);
        }
    }
    // The same setup undamaged loads, as a block too.
    EXPECT_EQ(Storage_LoadSetParamBuff(good.data(), static_cast<int>(good.size())), 0);
    EXPECT_FALSE(y->get_model(1)->get_active());
    y->set_channel_active(1, true);
    m.clear_items();
}

// A setup loaded as a block brings back the measurement items as a file load does: VPP and FREQ
// of CH1 saved as a block, the items cleared, VRMS of CH2 added, the block loaded: the strip holds
// VPP and FREQ of CH1 again.
TEST_F(SetupFiles, ASetupBlockBringsBackTheMeasurementItems) {
    ASSERT_TRUE(install_stand_ins(root));
    kel_meas_control& m = kel_meas_control::instance();
    if (!m.model())
        m.init();
    get_setup_load_steps() = setup_load_program_steps();
    using Triple = std::tuple<int, int, int>;
    const auto listed = [&m] {
        std::vector<Triple> out;
        for (const auto& p : m.get_item_list())
            out.emplace_back(p->item, p->src1, p->src2);
        return out;
    };
    m.clear_items();
    m.add_item(2, 0, 0);   // PK_PK CH1
    m.add_item(24, 0, 0);  // FREQ CH1
    const std::vector<Triple> saved = listed();
    std::vector<char> buf(kSetupBlockBuffer);
    const std::size_t n = Storage_SaveSetParamBuff(buf.data(), buf.size());
    ASSERT_GT(n, 0u);
    m.clear_items();
    m.add_item(9, 1, 1);  // RMS CH2
    ASSERT_EQ(Storage_LoadSetParamBuff(buf.data(), static_cast<int>(n)), 0);
    EXPECT_EQ(listed(), saved);
    m.clear_items();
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
    EXPECT_EQ(cleared, 0) << "a refused file keeps them too";
}

} // namespace
} // namespace osc::test
