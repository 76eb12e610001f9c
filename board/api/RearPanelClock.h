#pragma once
// The rear-panel 10 MHz reference: input (lock to an external reference), output, or unused.
// Programs the clock-distribution chip, switches the connector direction on GPIO 37 and,
// every 100 ms, confirms the lock (GPIO 33) or falls back to the internal reference.
#include "runtime_utils/hook_members.h"

#include <cstdint>
#include <functional>

struct RearPanelPort {
    // Utility settings "clk_sync_mode" / "clk_sync_status", set with notification (the
    // mode's setter reprograms the chip through set_clk_sync_mode).
    std::function<void(int mode)> set_mode_setting;
    std::function<void(int status)> set_status_setting;
    std::function<int()> stored_mode;
    // Registers the lock monitor on the periodic task list (every period_us, phase 1).
    std::function<void(std::function<void()> fn, std::uint32_t period_us, const char* name)> add_task;
    // Prompt by id (2 s, level 6, priority 5); show_prompt unless replaced.
    std::function<void(int id)> prompt;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = RearPanelPort;
        OSC_FILLS(set_mode_setting);
        OSC_FILLS(set_status_setting);
        OSC_FILLS(stored_mode);
        OSC_FILLS(add_task);
        OSC_FILLS(prompt);
    }
};

class RearPanelClock {
public:
    static RearPanelClock& instance();
    static RearPanelPort& port();

    // Clears the state, exports the GPIOs, registers the monitor, applies the stored mode.
    void start();
    void set_clk_sync_mode(int mode);
    static int get_clk_lock();
    // One poll of the lock monitor.
    void lock_monitor();

    const std::uint8_t* state() const { return state_; }
    void reset() { state_[0] = state_[1] = state_[2] = state_[3] = 0; }

    // Register write of the clock chip: the driver's ioctl on the board, a log under the
    // root on the simulated board. Replaceable for tests.
    using reg_writer = void (*)(std::uint32_t reg, std::uint32_t value);
    static reg_writer& chip_writer();

private:
    std::uint8_t state_[4] = {};
};
