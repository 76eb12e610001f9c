#pragma once
// What the hot-plug monitor needs of its neighbours that come later in the start-up: the
// utility network model, the key panel's remote lock list and the background task list.
// The owners fill it in when they are created; unset members do nothing.
#include "runtime_utils/hook_members.h"

#include <functional>

struct HotplugPort {
    std::function<bool()> wifi_connected;
    // The utility connection state (0 none, 1 cable, 2 Wi-Fi) with notification.
    std::function<void(int state)> set_net_state;
    std::function<void()> clear_blocked_keys;
    // Queues the background DHCP renew of eth0 ("eth0_dhcp_task").
    std::function<void()> queue_eth0_dhcp;
    // Sleep of the disk retries (the monotonic clock's sleep unless a test replaces it).
    std::function<void(unsigned ms)> sleep_ms;
    // Prompt by id (2 s, level from its key, priority 5); show_prompt unless replaced.
    std::function<void(int id)> prompt;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = HotplugPort;
        OSC_FILLS(wifi_connected);
        OSC_FILLS(set_net_state);
        OSC_FILLS_NOT(clear_blocked_keys, "a seam for tests: empty, the monitor clears the key panel's list itself");
        OSC_FILLS(queue_eth0_dhcp);
        OSC_FILLS_NOT(sleep_ms, "a seam for tests: empty, the disk retries sleep on the monotonic clock");
        OSC_FILLS_NOT(prompt, "a seam for tests: empty, the monitor shows its prompts itself");
    }
};
