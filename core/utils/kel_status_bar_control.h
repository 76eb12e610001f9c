#pragma once
// The status bar's settings and the system clock set-up: at start-up the clock is taken from
// the hardware clock and the time zone is linked; when the network comes up with the sync
// switch on, the clock is synchronised from a time server and written back to the hardware
// clock.
#include "runtime_utils/Singleton_template.h"
#include "runtime_utils/hook_members.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class kel_obj;
struct status_bar_model;

// The public time server the sync asks.
inline constexpr const char* kNtpServer = "pool.ntp.org";

struct status_bar_port {
    // Runs the clock set-up of init and the network time sync; a detached thread unless a
    // test runs them in place.
    std::function<void(std::function<void()>)> spawn;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = status_bar_port;
        OSC_FILLS_NOT(spawn, "a seam for tests: empty, the network time sync runs on a detached thread");
    }
};

class kel_status_bar_control : public Singleton_template<kel_status_bar_control> {
public:
    static status_bar_port& port();

    // Creates the cells (before the settings load), then runs the clock set-up commands in
    // order and links the zone of "time_zone", through port().spawn.
    void init();
    // Links the zone of "time_zone" once the clock set-up of init is done; false (reported on the
    // console) when the link could not be made, the previous zone then stays.
    bool apply_time_zone();
    // "ntpdate" against the time server, then "hwclock -w" only when the sync succeeded; runs
    // through port().spawn. Failures are reported on the console.
    void start_network_time_sync();

    std::uint8_t get_auto_update_switch();
    bool set_auto_update_switch(std::uint8_t v, bool notify);
    int bind_auto_update_switch(kel_obj* o);
    std::int16_t get_time_zone();
    bool set_time_zone(std::int16_t v, bool notify);
    int bind_time_zone(kel_obj* o);
    std::uint8_t get_clock_tick();
    bool set_clock_tick(std::uint8_t v, bool notify);
    int bind_clock_tick(kel_obj* o);
    std::uint8_t get_clock_hold();
    bool set_clock_hold(std::uint8_t v, bool notify);
    int bind_clock_hold(kel_obj* o);
    std::uint16_t get_mouse_x();
    bool set_mouse_x(std::uint16_t v, bool notify);
    int bind_mouse_x(kel_obj* o);
    std::uint16_t get_mouse_y();
    bool set_mouse_y(std::uint16_t v, bool notify);
    int bind_mouse_y(kel_obj* o);

    bool has_model() const { return model_ != nullptr; }

private:
    friend class Singleton_template<kel_status_bar_control>;
    kel_status_bar_control() = default;
    status_bar_model& model();
    static bool link_time_zone(std::int16_t hours);

    status_bar_model* model_ = nullptr; // lives for the process
};

// One command line of the clock set-up or sync, run without a shell; false (and a console line
// naming the command) when it could not run or ended with a failure status.
bool run_time_command(const std::initializer_list<const char*>& argv);
