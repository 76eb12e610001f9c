// The basic settings: clamping sets, the language switch's reload-then-notify, factory default.
#include "data/language/dialog_content.h"
#include "tests/support/cell_observer.h"
#include "tests/data/language/language_fixture.h"
#include "data/sys_param/sys_param.h"
#include "base/global_mutexes.h"
#include "tests/support/eventually.h"

#include <atomic>
#include <thread>

namespace {

using osc::test::updates_for;

const char* dialog_ok(const char* text) {
    static std::string s;
    s = std::string("<?xml version=\"1.0\"?>\n<DIALOG_CONTENT>\n  <DIALOG_CONTENT_OK>") + text +
        "</DIALOG_CONTENT_OK>\n</DIALOG_CONTENT>\n";
    return s.c_str();
}

TEST_F(LanguageTest, LanguageSwitchReloadsThenNotifiesEvenForTheSameIndex) {
    auto& basic = utility_basic_control::instance();
    for (int n = 0; n < 8; ++n)
        write(n, "name.txt", "Lang" + std::to_string(n) + "\n");
    write(7, "Dialog.xml", dialog_ok("Seven"));
    osc::test::CellObserver view;
    basic.bind_language(&view);
    updates_for(&view);

    EXPECT_TRUE(basic.set_language(9, false)) << "the clamped index still reports success";
    EXPECT_EQ(basic.get_language(), 7);
    EXPECT_EQ(get_dialog_content(46), "Seven");
    EXPECT_EQ(updates_for(&view), 1) << "notified although notify was false";

    write(7, "Dialog.xml", dialog_ok("Again"));
    EXPECT_TRUE(basic.set_language(7, true));
    EXPECT_EQ(get_dialog_content(46), "Again") << "the same index reloads the package";
    EXPECT_EQ(updates_for(&view), 1);
    EXPECT_EQ(basic.unbind_language(&view), 0);
}

// The windows read the text tables under the UI lock: a switch from a remote command or a
// setup load, on a thread of its own, reloads them holding that lock too.
TEST_F(LanguageTest, ASwitchFromAnotherThreadReloadsUnderTheUiLock) {
    write(0, "name.txt", "Lang0\n");
    write(0, "Dialog.xml", dialog_ok("Zero"));
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop)
            utility_basic_control::instance().set_language(0, true);
    });
    const std::thread::id id = worker.get_id();
    const bool held = osc::test::eventually([&] { return mtx_lvgl.owner() == id; });
    stop = true;
    worker.join();
    EXPECT_TRUE(held);
    EXPECT_EQ(get_dialog_content(46), "Zero");
}

// The upgrade program learns the language from a file: the folder of the package in use, which
// the index does not tell where the product hides a package.
TEST_F(LanguageTest, TheActivePackageIsRecordedForTheUpgradeProgram) {
    auto& basic = utility_basic_control::instance();
    write(0, "name.txt", "English\n");
    write(1, "name.txt", "\n"); // no name: not a package
    write(2, "name.txt", "Deutsch\n");
    basic.set_language(1);
    EXPECT_EQ(root.read(ACTIVE_LANGUAGE_FILE), "LNG_02\n");
    basic.set_language(0);
    EXPECT_EQ(root.read(ACTIVE_LANGUAGE_FILE), "LNG_00\n");
    // An index without a package leaves the last record.
    basic.set_language(5);
    EXPECT_EQ(root.read(ACTIVE_LANGUAGE_FILE), "LNG_00\n");
}

TEST_F(LanguageTest, PlainSettingsClampAndAFactoryDefaultKeepsTheLanguage) {
    auto& basic = utility_basic_control::instance();
    EXPECT_FALSE(basic.set_power_on_status(5, false));
    EXPECT_EQ(basic.get_power_on_status(), 2);
    EXPECT_TRUE(basic.set_restore_status(1, false));
    EXPECT_TRUE(basic.set_voice_status(1, false));
    EXPECT_FALSE(basic.set_expand_status(3, false));
    EXPECT_EQ(basic.get_expand_status(), 1);
    basic.set_language(3);

    load_default_all(false);
    EXPECT_EQ(basic.get_power_on_status(), 1);
    EXPECT_EQ(basic.get_restore_status(), 0);
    EXPECT_EQ(basic.get_voice_status(), 0);
    EXPECT_EQ(basic.get_expand_status(), 0);
    EXPECT_EQ(basic.get_language(), 3);
}

} // namespace
