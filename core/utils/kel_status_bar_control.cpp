#include "core/utils/kel_status_bar_control.h"

#include "platform/command_runner.h"
#include "platform/local_time.h"
#include "core/utils/status_bar_model.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

status_bar_port& kel_status_bar_control::port() {
    static status_bar_port p;
    return p;
}

status_bar_model& kel_status_bar_control::model() {
    if (!model_)
        model_ = new status_bar_model(); // lives for the process
    return *model_;
}

bool run_time_command(const std::initializer_list<const char*>& argv) {
    std::vector<std::string> args(argv.begin(), argv.end());
    std::string out;
    osc::CommandOptions opt;
    opt.timeout_ms = 30000;
    opt.merge_stderr = true;
    const osc::CommandResult r = osc::run_argv(args, &out, opt);
    if (r.rc == 0 && r.exit_status == 0)
        return true;
    std::string line;
    for (const std::string& a : args)
        line += (line.empty() ? "" : " ") + a;
    std::printf("time command failed (status %d): %s\r\n", r.exit_status, line.c_str());
    return false;
}

void kel_status_bar_control::init() {
    model();
    run_time_command({"timedatectl", "set-ntp", "0"});
    run_time_command({"timedatectl", "set-local-rtc", "1"});
    run_time_command({"hwclock", "--hctosys"});
    apply_time_zone();
}

bool kel_status_bar_control::apply_time_zone() {
    const std::string target = osc::zone_file_for_hours(get_time_zone());
    const int err = osc::link_zone(target);
    if (err != 0) {
        std::printf("time zone link to %s failed: %s\r\n", target.c_str(), std::strerror(err));
        return false;
    }
    std::printf("time zone: %s\r\n", target.c_str());
    return true;
}

void kel_status_bar_control::start_network_time_sync() {
    auto job = [] {
        if (run_time_command({"ntpdate", "-u", kNtpServer}))
            run_time_command({"hwclock", "-w"});
    };
    if (port().spawn)
        port().spawn(job);
    else
        std::thread(job).detach();
}

#define OSC_SB_CELL(name, type)                                                                        \
    type kel_status_bar_control::get_##name() { return model().name->get(); }                          \
    bool kel_status_bar_control::set_##name(type v, bool notify) { return model().name->set(v, notify); } \
    int kel_status_bar_control::bind_##name(kel_obj* o) { return model().name->bind(o); }

OSC_SB_CELL(auto_update_switch, std::uint8_t)
OSC_SB_CELL(time_zone, std::int16_t)
OSC_SB_CELL(clock_tick, std::uint8_t)
OSC_SB_CELL(clock_hold, std::uint8_t)
OSC_SB_CELL(mouse_x, std::uint16_t)
OSC_SB_CELL(mouse_y, std::uint16_t)

#undef OSC_SB_CELL
