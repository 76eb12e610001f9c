#pragma once
// What the hot-plug monitor needs of its neighbours that come later in the start-up: the
// utility network model, the key panel's remote lock list and the background task list.
// The owners fill it in when they are created; unset members do nothing.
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
};
