#include "ui/10_3_inch/factory/factory_mode.h"
#include "platform/command_policy.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/command_runner.h"
#include "base/global_mutexes.h"
#include "ui/10_3_inch/factory/kel_factory_mode_logo.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "base/named_lock.h"
#include "platform/sys_path.h"

namespace {

// The area the watermark wanders over (its top-left corner).
constexpr int kLogoXRange = 1155;
constexpr int kLogoYRange = 756;

bool exists(const char* instrument_path) {
    std::error_code ec;
    return std::filesystem::exists(osc::sys_path(instrument_path), ec);
}

// Exit statuses are not looked at: a failed remount or sync changes nothing that follows.
void run(const std::vector<std::string>& argv) {
    std::string out;
    osc::run_argv(argv, &out);
}

void remove_and_sync(const char* instrument_path) {
    osc::remove_checked(osc::sys_path(instrument_path));
    run({"sync"});
}

} // namespace

FactoryModeLinks& factory_mode_links() {
    static FactoryModeLinks l;
    return l;
}

std::pair<int, int> factory_logo_position(unsigned seed) {
    std::srand(seed);
    const int x = std::rand() % kLogoXRange;
    const int y = std::rand() % kLogoYRange;
    return {x, y};
}

bool factory_mode_on() {
    named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "factory_mode_on");
    return !kel_factory_mode_logo::list().empty();
}

void open_factory_mode() {
    if (!exists(kFactoryAppPath))
        return;
    run({"mount", "-o", "remount,rw", osc::sys_path(kFactoryAppPartition)});
    // The serial can be set remotely: it reaches the application as one argument, as it is,
    // and no shell ever reads it.
    const FactoryModeLinks& l = factory_mode_links();
    const std::string serial = l.serial ? l.serial() : std::string();
    osc::CommandOptions opt;
    opt.text_args_from = 1;
    std::string out;
    osc::run_argv({osc::sys_path(kFactoryAppPath), serial}, &out, opt);
    {
        // A remote command calls this holding "mtxMainThread": the UI lock comes after it.
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "open_factory_mode");
        if (kel_factory_mode_logo::list().empty())
            new kel_factory_mode_logo(gScreen_top());
    }
    run({"sync"});
    // Back to read-only ("r" is no mount option: the partition would stay writable).
    run({"mount", "-o", "remount,ro", osc::sys_path(kFactoryAppPartition)});
}

void exit_factory_mode(bool end_process) {
    {
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "exit_factory_mode");
        auto& logos = kel_factory_mode_logo::list();
        while (!logos.empty())
            logos.back()->retire();
    }
    if (!exists(kFactoryMarkerPath))
        return;
    remove_and_sync(kFactoryMarkerPath);
    // An orderly end rather than a kill of the own process, which could cut a store being
    // written.
    if (end_process && factory_mode_links().end_process)
        factory_mode_links().end_process();
}

void remove_factory_app() { remove_and_sync(kFactoryAppPath); }

void check_factory_marker() {
    if (exists(kFactoryMarkerPath))
        open_factory_mode();
}
