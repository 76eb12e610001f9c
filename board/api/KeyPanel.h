#pragma once
// The serial link to the key-panel microcontroller: key records in, LED frames out, the key
// queue every key producer feeds, and the list of codes remote control has locked.
#include "board/api/dev_uart.h"
#include "board/api/input_queues.h"
#include "base/panel_keys.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

constexpr const char* KEY_PANEL_PORT = "/dev/ttyS3";

// Knob acceleration: the gap in ms since the previous press of the same code.
std::uint32_t knob_speed_for_gap(std::int64_t gap_ms);

class KeyPanel {
public:
    KeyPanel();
    ~KeyPanel();
    KeyPanel(const KeyPanel&) = delete;
    KeyPanel& operator=(const KeyPanel&) = delete;

    // Opens and configures the port (115200 8N1 raw); a failure is logged, the object stays.
    void init();
    int write_data(const void* bytes, int length);
    // Pops one key event (blocking) and copies its first `length` bytes (at most 10).
    int read_data(void* destination, int length);
    int led_status_ctrl(std::uint8_t led_id, std::uint8_t value);
    int set_led_color(std::uint8_t led_id, std::uint32_t colour);

    int port_fd() const;
    const char* device_path() const { return KEY_PANEL_PORT; }

    static void push_key_event(std::uint8_t code, std::uint8_t state, std::uint32_t speed);

    void block_all_keys();
    void block_key(std::uint8_t code);
    void unblock_key(std::uint8_t code);
    void clear_blocked_keys();
    bool is_key_blocked(std::uint8_t code);
    bool all_keys_blocked();

    // One pass of the reader: read what the port gives, turn it into key events. t_ref is the
    // pass's start time (negative: now). False when the run flag is off.
    bool read_once(std::int64_t t_ref = -1);
    // The records of one read; t_ref is the pass's reference time.
    void handle_bytes(const std::uint8_t* bytes, int n, std::int64_t t_ref);

    static std::atomic<bool>& run_flag();
    // After the run flag was cleared: waits until the reader thread has left the line, so a
    // flasher that takes the line over gets every byte. A pass that waits for the panel ends
    // within one poll slice. False when the reader still reads after timeout_ms.
    static bool wait_reader_stopped(int timeout_ms);

private:
    dev_uart* port_ = nullptr;
    std::mutex port_mtx_;
    std::mutex blocked_mtx_;
    std::vector<std::uint8_t> blocked_;
    std::uint32_t speed_ = 1;
    std::uint8_t last_pressed_ = 0;
    std::int64_t t_ref_ = 0;
};

// The link object; null before create_key_panel.
KeyPanel* get_key_panel();
KeyPanel* create_key_panel();
// Drops the object (tests).
void destroy_key_panel();

// Body of the reader thread (its start turn handle, or null outside the ordered start).
void* read_data_thread_handler(void* start_index);
