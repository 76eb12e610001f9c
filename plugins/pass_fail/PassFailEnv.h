#pragma once
// What the pass/fail controller asks of the rest of the system. Filled whole at start-up
// (pass_fail_program_env(), pass_fail_links.h), the voltmeter's AUX switch by the voltmeter's
// wiring (PassFailDvmLinks); tests give their own. An empty entry answers what is true of a
// missing part: no FPGA (reads 0), no acquisition controller, no buffers, nothing recording.
#include "runtime_utils/hook_members.h"

#include <cstdint>
#include <ctime>
#include <functional>

struct PassFailEnv {
    std::function<void(std::uint16_t reg, std::uint16_t value)> write_reg;
    std::function<std::uint16_t(std::uint16_t reg)> read_reg;
    std::function<void(int ms)> sleep_ms;
    std::function<void(std::uint32_t hz, int ms)> beep;
    std::function<void(int id)> prompt;                 // duration 2 s, priority 5
    std::function<bool()> record_running;               // shows its own prompt when true
    // The acquisition controller: present, running state (0 stopped), run request.
    std::function<bool()> acquire_present;
    std::function<int()> acq_status;
    std::function<void(int status)> acq_run;
    std::function<void()> acq_stop;
    std::function<bool()> scan_or_roll;
    // The vertical and timebase controllers' questions.
    std::function<bool()> controllers_present;
    std::function<bool(int ch)> wave_valid;
    std::function<bool(int ch)> channel_active;
    std::function<double()> xgain;                      // 0 < gain <= 1
    std::function<bool()> zoom_enabled;
    std::function<void()> refresh_stopped_display;
    // The main display buffer (2000 floats) of a record slot; null when missing.
    std::function<float*(int slot)> display_buffer;
    std::function<void(int mode)> set_aux_out_mode;     // utility AUX output, notify 1
    std::function<void()> save_screenshot;
    std::function<std::time_t()> wall_time;             // instrument wall clock (UTC)

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = PassFailEnv;
        OSC_FILLS(write_reg);
        OSC_FILLS(read_reg);
        OSC_FILLS(sleep_ms);
        OSC_FILLS(beep);
        OSC_FILLS(prompt);
        OSC_FILLS(record_running);
        OSC_FILLS(acquire_present);
        OSC_FILLS(acq_status);
        OSC_FILLS(acq_run);
        OSC_FILLS(acq_stop);
        OSC_FILLS(scan_or_roll);
        OSC_FILLS(controllers_present);
        OSC_FILLS(wave_valid);
        OSC_FILLS(channel_active);
        OSC_FILLS(xgain);
        OSC_FILLS(zoom_enabled);
        OSC_FILLS(refresh_stopped_display);
        OSC_FILLS(display_buffer);
        OSC_FILLS(set_aux_out_mode);
        OSC_FILLS(save_screenshot);
        OSC_FILLS(wall_time);
    }
};

PassFailEnv& pass_fail_env();

// Whether the voltmeter holds the AUX output, which it gets back when the test lets go of it.
// The voltmeter's wiring fills it (it includes the pass/fail controller, which so stays free of
// the voltmeter); empty: the voltmeter does not hold it.
struct PassFailDvmLinks {
    std::function<bool()> dvm_aux_switch;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = PassFailDvmLinks;
        OSC_FILLS(dvm_aux_switch);
    }
};

PassFailDvmLinks& pass_fail_dvm_links();
