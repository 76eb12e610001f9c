#pragma once
// What the pass/fail controller asks of the rest of the system. The core fills it at start-up
// (pass_fail_core_env.cpp); tests give their own. An empty entry answers what is true of a
// missing part: no FPGA (reads 0), no acquisition controller, no buffers, nothing recording.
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
    std::function<bool()> dvm_aux_switch;
    std::function<void()> save_screenshot;
    std::function<std::time_t()> wall_time;             // instrument wall clock (UTC)
};

PassFailEnv& pass_fail_env();
