#pragma once
// The key panel as the floors above the board see it: the key queue every key producer feeds,
// the panel's LEDs, the list of codes remote control has locked, and the reader of its serial
// link, which a flasher stops before it takes the line over.
#include "board/api/input_queues.h"
#include "base/panel_keys.h"

#include <atomic>
#include <cstdint>

constexpr const char* KEY_PANEL_PORT = "/dev/ttyS3";

class KeyPanel {
public:
    virtual ~KeyPanel() = default;

    // Pops one key event (blocking) and copies its first `length` bytes (at most 10).
    virtual int read_data(void* destination, int length) = 0;
    virtual int led_status_ctrl(std::uint8_t led_id, std::uint8_t value) = 0;
    virtual int set_led_color(std::uint8_t led_id, std::uint32_t colour) = 0;

    // The serial link's descriptor (-1 while it is not open) and its instrument path.
    virtual int port_fd() const = 0;
    const char* device_path() const { return KEY_PANEL_PORT; }

    static void push_key_event(std::uint8_t code, std::uint8_t state, std::uint32_t speed);

    virtual void block_all_keys() = 0;
    virtual void block_key(std::uint8_t code) = 0;
    virtual void unblock_key(std::uint8_t code) = 0;
    virtual void clear_blocked_keys() = 0;
    virtual bool is_key_blocked(std::uint8_t code) = 0;
    virtual bool all_keys_blocked() = 0;

    // The reader thread's run flag.
    static std::atomic<bool>& run_flag();
    // After the run flag was cleared: waits until the reader thread has left the line, so a
    // flasher that takes the line over gets every byte. A pass that waits for the panel ends
    // within one poll slice. False when the reader still reads after timeout_ms.
    static bool wait_reader_stopped(int timeout_ms);
};

// The key panel; null before the composition created it.
KeyPanel* get_key_panel();
