#pragma once
// The persisted over-temperature mark and the countdown to power-off that it starts.
#include "data/sys_param/DataCellIO.h"
#include "runtime_utils/Singleton_template.h"
#include "runtime_utils/hook_members.h"

#include <atomic>
#include <functional>

class kel_obj;

struct OverTempPort {
    std::function<void(int hz, int ms)> beep;
    std::function<void(const std::string& text)> prompt_text;
    std::function<void(int ms)> sleep_ms;
    std::function<void()> open_notice;
    // Runs the countdown; a new thread unless a test runs it in place.
    std::function<void(std::function<void()>)> spawn;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = OverTempPort;
        OSC_FILLS_NOT(beep, "a seam for tests: empty, the countdown beeps through the buzzer");
        OSC_FILLS_NOT(prompt_text, "a seam for tests: empty, the countdown shows its prompt itself");
        OSC_FILLS_NOT(sleep_ms, "a seam for tests: empty, the countdown sleeps on the monotonic clock");
        OSC_FILLS(open_notice);
        OSC_FILLS_NOT(spawn, "a seam for tests: empty, the countdown runs on a thread of its own");
    }
};

class kel_temp_control : public Singleton_template<kel_temp_control> {
public:
    static OverTempPort& port();

    bool get_over_temp() const { return cell_->get(); }
    int bind_over_temp(kel_obj* obj) { return cell_->bind(obj); }
    // True starts the countdown, once per process.
    bool set_over_temp(bool value, bool notify);
    // The status icon's creation: a mark left by the previous run is cleared silently,
    // without a countdown, and the notice is opened.
    void on_status_icon_created();

    // 20 s countdown with beeps and prompts, then "poweroff".
    static void over_temp_poweroff_thread();
    void reset_for_test() { countdown_started_ = false; value_ = false; }
    DataCellIO<bool>* cell() const { return cell_; }

private:
    friend class Singleton_template<kel_temp_control>;
    kel_temp_control();
    bool value_ = false;
    DataCellIO<bool>* cell_;
    std::atomic<bool> countdown_started_{false};
};
