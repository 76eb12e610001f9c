// The upgrade model: the package list of the sticks and the storage folder as the
// firmware-upgrade page sees it, and the installations of the acquisition thread's upgrade
// mode through the board's package-manager stand-in.
#include "core/mso/ModeDispatcher.h"
#include "data/language/PromptManager.h"
#include "board/api/UdiskCheck.h"
#include "tests/support/sim_stick.h"
#include "plugins/storage/kel_storage_control.h"
#include "tests/support/stand_ins.h"
#include "platform/sys_path.h"
#include "tests/support/temp_root.h"
#include "board/api/upgrade_build.h"
#include "plugins/utility/upgrade_model.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kStick = "/run/media/sda1";
constexpr const char* kStorage = "/run/media/mmcblk0p8/storage";

// The one model of the program, created as the instrument creates it.
upgrade_model& model() {
    static upgrade_model* m = [] {
        set_upgrade_build(UpgradeBuild::oscillograph);
        create_mode_dispatcher();
        upgrade_model::create();
        return get_upgrade_model();
    }();
    return *m;
}

std::string storage_file(int i) {
    char b[256] = {};
    kel_storage_control::instance().get_upgrade_file(static_cast<std::uint8_t>(i), b, sizeof b);
    return b;
}

// The newest prompt queued since the last call; -1 level when none.
PromptItem take_prompt() {
    PromptItem item;
    item.level = 0xFF;
    PromptManager::instance().pop_all(&item, false);
    return item;
}

class UpgradeModel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(osc::test::install_stand_ins(root));
        set_upgrade_build(UpgradeBuild::oscillograph);
        fs::create_directories(root.host(kStorage));
        kel_storage_control::instance().init();
        model();
        take_prompt();
    }
    void TearDown() override {
        stick.remove();
        take_prompt();
    }

    // A mounted stick named "STICK" at /run/media/sda1.
    void insert_stick() { ASSERT_TRUE(stick.insert()); }
    void installed(const std::string& lines) const { root.write("/var/lib/opkg/status", lines); }
    // Every opkg call so far, each as its list of arguments.
    std::vector<std::vector<std::string>> opkg_calls() const {
        std::vector<std::vector<std::string>> calls(1);
        std::ifstream in(root.host("/sim-state/opkg.args"));
        for (std::string line; std::getline(in, line);) {
            if (line.empty())
                calls.emplace_back();
            else
                calls.back().push_back(line);
        }
        calls.pop_back();
        return calls;
    }
    bool ran_install() const {
        for (const auto& c : opkg_calls())
            if (!c.empty() && c[0] == "install")
                return true;
        return false;
    }
    void select(const std::string& host_path) {
        ASSERT_TRUE(model().set_upgrade_file_path(host_path.c_str(), static_cast<unsigned>(host_path.size()), false));
    }
    // One run of the acquisition thread's mode dispatcher after a request.
    bool run_request(int request) {
        model().request_upgrade(request);
        EXPECT_EQ(get_mode_dispatcher()->requested_mode(), 2);
        return get_mode_dispatcher()->run(nullptr);
    }

    osc::test::TempRoot root;
    osc::test::SimStick stick{root};
};

TEST_F(UpgradeModel, ListsTheSticksPackagesFirstAndOnlyTopLevelFiles) {
    insert_stick();
    EXPECT_TRUE(osc::test::write_ipk(root, std::string(kStick) + "/x_talvenoxa_app_1.2.3_.IPK", "pkg", "1"));
    EXPECT_TRUE(osc::test::write_ipk(root, std::string(kStick) + "/sub/talvenoxa_app_9.9_a.ipk", "pkg", "1"));
    root.write(std::string(kStick) + "/readme.txt", "");
    EXPECT_TRUE(osc::test::write_ipk(root, std::string(kStorage) + "/y.ipk", "pkg", "1"));
    fs::create_directories(root.host(std::string(kStorage) + "/folder.ipk"));

    model().refresh_package_list();
    const std::string on_stick = root.host(std::string(kStick) + "/x_talvenoxa_app_1.2.3_.IPK");
    EXPECT_EQ(model().package_paths(), (std::vector<std::string>{on_stick, root.host(std::string(kStorage) + "/y.ipk")}));
    EXPECT_EQ(model().package_names(), (std::vector<std::string>{"x_talvenoxa_app_1.2.3_.IPK", "y.ipk"}));
    EXPECT_EQ(std::string(model().get_upgrade_file_path()), on_stick);
    EXPECT_EQ(storage_file(0), "STICK:/x_talvenoxa_app_1.2.3_.IPK");
    EXPECT_EQ(storage_file(1), "Local:/y.ipk");
    EXPECT_EQ(kel_storage_control::instance().get_upgrade_file_cnt(), 2);

    // Nothing left: the count drops to 0, the selected path stays.
    fs::remove_all(root.host(kStick));
    fs::remove(root.host(std::string(kStorage) + "/y.ipk"));
    model().refresh_package_list();
    EXPECT_TRUE(model().package_paths().empty());
    EXPECT_EQ(kel_storage_control::instance().get_upgrade_file_cnt(), 0);
    EXPECT_EQ(std::string(model().get_upgrade_file_path()), on_stick);
}

// The page has 255 rows and a one-byte count: more packages must not wrap onto the first rows.
TEST_F(UpgradeModel, MoreThan255PackagesListTheFirst255) {
    // One real package, copied: the list goes by the files' names, and building each package
    // afresh costs a tool start apiece.
    const std::string first = std::string(kStorage) + "/p1.ipk";
    ASSERT_TRUE(osc::test::write_ipk(root, first, "pkg", "1"));
    for (int i = 2; i <= 300; ++i)
        fs::copy_file(root.host(first), root.host(std::string(kStorage) + "/p" + std::to_string(i) + ".ipk"));
    model().refresh_package_list();
    const std::vector<std::string> names = model().package_names();
    ASSERT_EQ(names.size(), 255u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 255u);
    EXPECT_EQ(kel_storage_control::instance().get_upgrade_file_cnt(), 255);
    // Every row shows the package of its own index, the first ones included.
    for (int i = 0; i < 255; ++i)
        EXPECT_EQ(storage_file(i), "Local:/" + names[static_cast<std::size_t>(i)]) << i;
}

TEST_F(UpgradeModel, InstalledVersionIsNotInstalledAgain) {
    const std::string file = root.host(std::string(kStorage) + "/x_talvenoxa_app_1.2.3_.IPK");
    EXPECT_TRUE(osc::test::write_ipk(root, std::string(kStorage) + "/x_talvenoxa_app_1.2.3_.IPK", "pkg", "1"));
    installed("talvenoxa_app - 1.2.3\n");
    select(file);
    model().set_upgrade_state(0, upgrade_model::kIdle, false);
    EXPECT_TRUE(run_request(upgrade_model::kLocal));
    EXPECT_EQ(model().get_upgrade_result(0), upgrade_model::kSameVersion);
    EXPECT_EQ(model().get_upgrade_state(0), upgrade_model::kFinished);
    EXPECT_FALSE(ran_install());
}

// A new version goes through the package manager; the page sees "installing" while it runs.
// The stick's path reaches it as one argument, blanks and ';' included, and no shell runs it.
TEST_F(UpgradeModel, NewVersionInstallsThroughThePackageManager) {
    insert_stick();
    const std::string rel = std::string(kStick) + "/my  stick/x_talvenoxa_app_1.3_a;touch pwned.ipk";
    EXPECT_TRUE(osc::test::write_ipk(root, rel, "pkg", "1"));
    installed("talvenoxa_app - 1.2.3\n");
    // The package manager waits for the test's go before it installs.
    fs::rename(root.host("/sim-bin/opkg"), root.host("/sim-bin/opkg.real"));
    osc::test::add_stand_in(root, "opkg",
                            "[ \"$1\" = install ] && { touch \"$OSC_ROOT/sim-state/installing\";\n"
                            "  while [ ! -f \"$OSC_ROOT/sim-state/go\" ]; do sleep 0.02; done; }\n"
                            "exec \"$OSC_ROOT/sim-bin/opkg.real\" \"$@\"\n");
    select(root.host(rel));
    model().set_upgrade_state(0, upgrade_model::kIdle, false);

    auto done = std::async(std::launch::async, [this] { return run_request(upgrade_model::kLocal); });
    for (int i = 0; i < 500 && !root.exists("/sim-state/installing"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(model().get_upgrade_state(0), upgrade_model::kInstalling);
    root.write("/sim-state/go", "");
    EXPECT_TRUE(done.get());

    EXPECT_EQ(model().get_upgrade_result(0), upgrade_model::kDone);
    EXPECT_EQ(model().get_upgrade_state(0), upgrade_model::kFinished);
    const std::vector<std::string> install = {"install", root.host(rel)};
    EXPECT_EQ(opkg_calls().back(), install);
    EXPECT_FALSE(root.exists("/pwned.ipk"));
    EXPECT_NE(root.read("/var/lib/opkg/status").find("talvenoxa_app - 1.3"), std::string::npos);
}

TEST_F(UpgradeModel, MissingOrUnknownFilesOnlyPrompt) {
    struct Case {
        const char* what;
        const char* file;  // created when not null
        const char* selected;
        int prompt;
        const char* key;
    } cases[] = {
        {"missing file", nullptr, "/gone_talvenoxa_app_1.0_a.ipk", 79, "MSG_ERROR_FILE_NOT_EXIST"},
        {"nothing selected", nullptr, "", 79, "MSG_ERROR_FILE_NOT_EXIST"},
        {"no package kind", "other_1.0_a.ipk", "other_1.0_a.ipk", 92, "MSG_ERROR_ERROR_UPGRADE_PACKAGE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(prompt_message_key(c.prompt), c.key);
        if (c.file)
            EXPECT_TRUE(osc::test::write_ipk(root, std::string(kStorage) + "/" + c.file, "pkg", "1"));
        const std::string sel = *c.selected ? root.host(std::string(kStorage) + "/" + c.selected) : "";
        model().set_upgrade_file_path(sel.c_str(), static_cast<unsigned>(sel.size()), false);
        for (int k = 0; k < upgrade_model::kKinds; ++k)
            model().set_upgrade_state(k, upgrade_model::kIdle, false);
        model().install_local();
        const PromptItem p = take_prompt();
        EXPECT_EQ(p.level, PROMPT_LEVEL_ERROR);
        EXPECT_EQ(p.priority, 5);
        EXPECT_EQ(p.duration_s, 2);
        for (int k = 0; k < upgrade_model::kKinds; ++k)
            EXPECT_EQ(model().get_upgrade_state(k), upgrade_model::kIdle) << k;
        EXPECT_TRUE(opkg_calls().empty());
    }
}

// An unreachable feed: the engine's failure lands in the all-in-one package's state and result,
// and the end flag tells the page the online upgrade is over.
TEST_F(UpgradeModel, UnreachableFeedEndsTheOnlineUpgradeWithItsFailure) {
    installed("talvenoxa_all - 1.0\n");
    root.write("/sim-state/opkg-feed", "talvenoxa_all - 2.0 - all parts\n");
    EXPECT_FALSE(model().is_latest_version());
    root.write("/sim-state/opkg-fault", "unreachable");
    model().set_end_flag(0, false);
    model().set_upgrade_state(upgrade_model::kKindAll, upgrade_model::kIdle, false);
    EXPECT_TRUE(run_request(upgrade_model::kOnline));
    EXPECT_EQ(model().get_upgrade_state(upgrade_model::kKindAll), upgrade_model::kFailed);
    EXPECT_EQ(model().get_upgrade_result(upgrade_model::kKindAll), upgrade_model::kFailed);
    EXPECT_EQ(model().get_end_flag(), 1);
    EXPECT_FALSE(ran_install());

    fs::remove(root.host("/sim-state/opkg-fault"));
    installed("talvenoxa_all - 2.0\n");
    EXPECT_TRUE(model().is_latest_version());
}

// The all-in-one package's state carries an online result: a failed command (3) stays 3
// instead of being clamped into "same version"; the other kinds' states end at "finished".
TEST_F(UpgradeModel, OnlineStateHoldsEveryResultCode) {
    EXPECT_TRUE(model().set_upgrade_state(upgrade_model::kKindAll, upgrade_model::kCommandFailed, false));
    EXPECT_EQ(model().get_upgrade_state(upgrade_model::kKindAll), upgrade_model::kCommandFailed);
    EXPECT_FALSE(model().set_upgrade_state(0, 3, false));
    EXPECT_EQ(model().get_upgrade_state(0), upgrade_model::kFinished);
    EXPECT_FALSE(model().set_upgrade_result(0, 4, false));
    EXPECT_EQ(model().get_upgrade_result(0), upgrade_model::kCommandFailed);
    EXPECT_FALSE(model().set_upgrade_state(7, 0, false));
    EXPECT_EQ(model().get_upgrade_state(-1), 0);
    EXPECT_EQ(model().bind_upgrade_result(7, nullptr), -1);
    EXPECT_FALSE(model().set_ipk_id(5, false));
    EXPECT_EQ(model().get_ipk_id(), 4);
}

TEST_F(UpgradeModel, OtherRequestsDoNothing) {
    installed("talvenoxa_app - 1.0\n");
    EXPECT_FALSE(run_request(5));
    EXPECT_FALSE(upgrade_handler(nullptr));
    EXPECT_TRUE(opkg_calls().empty());
    EXPECT_EQ(get_mode_dispatcher()->requested_mode(), 0) << "the mode falls back to the main iteration";
}

} // namespace
