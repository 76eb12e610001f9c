#pragma once
// A runtime root with the upgrade program's files and the board's stand-ins, the toolkit's
// log caught, and helpers to run the UI loop's passes from the test thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "boot_updater/src/boot_updater.h"
#include "toolkit/lv_freetype.h"
#include "toolkit/lvgl.h"
#include "boot_updater/src/ui/src/main_window.h"
#include "tests/support/stand_ins.h"
#include "platform/sys_path.h"
#include "tests/support/temp_root.h"
#include "platform/runSystemCMD.h"
#include "board/api/upgrade_build.h"
#include "boot_updater/src/ui/src/updater_texts.h"
#include "plugins/app_upgrade/upgrade_log.h"

namespace osc::test {

inline std::string source_file(const std::string& rel) {
    const char* src = std::getenv("OSC_TEST_SRC");
    std::ifstream f(std::string(src ? src : ".") + "/" + rel, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Lines of the toolkit's log, kept for the test.
struct LogLines {
    static std::mutex& mtx() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    static void print(const char* line) {
        std::lock_guard<std::mutex> lk(mtx());
        lines().push_back(line);
    }
    static bool has(const std::string& text) {
        std::lock_guard<std::mutex> lk(mtx());
        for (const auto& l : lines())
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
    static void clear() {
        std::lock_guard<std::mutex> lk(mtx());
        lines().clear();
    }
};

class UpdaterTest : public ::testing::Test {
  protected:
    // The toolkit's own default face, put back after a start that used the update folder's.
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    void SetUp() override {
        set_upgrade_build(UpgradeBuild::boot_updater);
        install_stand_ins(root_);
        root_.write("/update/config.ini", source_file("assets/update/config.ini"));
        root_.write("/update/load.json", source_file("assets/update/load.json"));
        root_.write("/dev/dri/card0", "");
        LogLines::clear();
        lv_tick_set_cb(nullptr);
        screen_log_discard_held();
        connect_screen_log();
        lv_log_register_print_cb(LogLines::print);
        lv_log_set_level(LV_LOG_LEVEL_TRACE + 1);
    }
    void TearDown() override {
        lv_deinit();
        lv_tick_set_cb(nullptr);
        *get_main_win_obj() = main_win_obj{};
        screen_log_discard_held();
        set_upgrade_log_sink(nullptr);
        runSystemCMD::set_echo(nullptr);
        lv_log_register_print_cb(nullptr);
        lv_log_set_level(LV_LOG_LEVEL_WARN);
        lv_fs_stdio_set_path_hook(nullptr);
        lv_image_cache_drop(nullptr);
        reset_updater_texts();
        tk_font_set_default_path(kDefaultFont);
    }
    // One pass of the UI loop with the clock moved on.
    void pass(uint32_t ms = 20) {
        lv_tick_inc(ms);
        lv_timer_handler();
    }
    void run_for(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 20)
            pass(20);
    }
    // A stick on /run/media/sda1 holding the given files.
    void stick(const std::vector<std::string>& files, const std::string& mount = "/run/media/sda1") {
        root_.write("/proc/mounts", "/dev/mmcblk0p7 /run/media/mmcblk0p7 ext4 rw 0 0\n/dev/sda1 " + mount +
                                        " vfat rw 0 0\n");
        for (const auto& f : files) {
            if (f.size() > 4 && f.compare(f.size() - 4, 4, ".ipk") == 0)
                EXPECT_TRUE(osc::test::write_ipk(root_, mount + "/" + f, "pkg", "1"));
            else
                root_.write(mount + "/" + f, "package");
        }
    }
    std::vector<std::string> span_texts() {
        std::vector<std::string> out;
        lv_obj_t* sg = get_main_win_obj()->spangroup;
        for (uint32_t i = 0; i < lv_spangroup_get_span_count(sg); i++)
            out.push_back(lv_spangroup_get_child(sg, (int32_t)i)->txt);
        return out;
    }
    TempRoot root_;
};

} // namespace osc::test
