#pragma once
// Fan speed control: a PID controller that holds the mean board temperature near a target
// through the fan's PWM duty, and the over-temperature guard that powers the instrument off.
// The values are read by the fan thread and written by the tuning window: all atomic.
#include "runtime_utils/hook_members.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

struct FanValues {
    std::atomic<float> fan_target_temp{53.0f};
    std::atomic<float> fan_kp{2400.0f};
    std::atomic<float> fan_ki{30.0f};
    std::atomic<float> fan_kd{900.0f};
    std::atomic<float> fan_duty{5000.0f};
    std::atomic<bool> fan_full_speed{false};
    std::atomic<float> temp_ch4{0.0f};
};

FanValues& fan_values();
void set_fan_full_speed();
void clear_fan_full_speed();

struct FanPort {
    // Temperature channel ch in degrees C; false when it cannot be read.
    std::function<bool(int ch, float* out)> read_temp;
    // Called once per cycle above the limit (set_over_temp(true, notify) unless replaced).
    std::function<void()> over_temp;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = FanPort;
        OSC_FILLS(read_temp);
        OSC_FILLS(over_temp);
    }
};

class FanControl {
public:
    static constexpr float kOverTempC = 100.0f;
    static constexpr int kDutyMin = 20000;
    static constexpr int kDutyMax = 100000;

    explicit FanControl(FanPort port) : port_(std::move(port)) {}

    // One controller cycle: reads the sensors, guards, computes and writes the duty.
    // Returns the duty written.
    int step();

private:
    FanPort port_;
    float integral_ = 0.0f;
    float e_prev_ = 0.0f;
};

// Writes the duty to the fan's PWM channel.
void write_fan_duty(int duty);
// The fan thread: one cycle every 5 s, for ever.
// The fan loop's port: the board's temperature sensor and the over-temperature switch.
FanPort fan_port();
void* fan_control_thread(void*);
