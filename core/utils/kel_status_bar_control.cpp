#include "core/utils/kel_status_bar_control.h"

#include "platform/command_runner.h"
#include "platform/local_time.h"
#include "core/utils/status_bar_model.h"

#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <mutex>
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

namespace {

// The clock set-up of the start (the commands, then the first zone link) while it runs: a zone
// link or a network sync waits for it, so no link comes between its commands and no sync's
// hardware-clock write meets its read of the hardware clock. Begun on the starting thread and
// ended by the thread that runs the commands.
class ClockSetUp {
public:
    // At exit: a set-up that ended just before (its thread detached) has let go of the lock.
    ~ClockSetUp() { std::lock_guard<std::mutex> lk(m_); }
    void begin() {
        std::lock_guard<std::mutex> lk(m_);
        running_ = true;
    }
    void end() {
        std::lock_guard<std::mutex> lk(m_);
        running_ = false;
        done_.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> lk(m_);
        done_.wait(lk, [this] { return !running_; });
    }

private:
    std::mutex m_;
    std::condition_variable done_;
    bool running_ = false;
};

ClockSetUp& clock_set_up() {
    static ClockSetUp c;
    return c;
}

void spawn_clock_job(std::function<void()> job) {
    if (kel_status_bar_control::port().spawn)
        kel_status_bar_control::port().spawn(std::move(job));
    else
        std::thread(std::move(job)).detach();
}

} // namespace

void kel_status_bar_control::init() {
    model();
    // The commands take a process each and nothing else in the start-up waits for them, so
    // they run beside it; begun here, before the start-up goes on, so that a later zone link
    // or sync waits for them.
    clock_set_up().begin();
    const std::int16_t zone = get_time_zone();  // the default: the settings load comes later
    spawn_clock_job([zone] {
        run_time_command({"timedatectl", "set-ntp", "0"});
        run_time_command({"timedatectl", "set-local-rtc", "1"});
        run_time_command({"hwclock", "--hctosys"});
        link_time_zone(zone);
        clock_set_up().end();
    });
}

bool kel_status_bar_control::apply_time_zone() {
    clock_set_up().wait();
    return link_time_zone(get_time_zone());
}

bool kel_status_bar_control::link_time_zone(std::int16_t hours) {
    const std::string target = osc::zone_file_for_hours(hours);
    const int err = osc::link_zone(target);
    if (err != 0) {
        std::printf("time zone link to %s failed: %s\r\n", target.c_str(), std::strerror(err));
        return false;
    }
    std::printf("time zone: %s\r\n", target.c_str());
    return true;
}

void kel_status_bar_control::start_network_time_sync() {
    spawn_clock_job([] {
        clock_set_up().wait();
        if (run_time_command({"ntpdate", "-u", kNtpServer}))
            run_time_command({"hwclock", "-w"});
    });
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
