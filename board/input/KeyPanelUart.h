#pragma once
// The serial link to the key-panel microcontroller: key records in, LED frames out.
#include "board/api/KeyPanel.h"
#include "board/api/dev_uart.h"

#include <cstdint>
#include <mutex>
#include <vector>

// Knob acceleration: the gap in ms since the previous press of the same code.
std::uint32_t knob_speed_for_gap(std::int64_t gap_ms);

class KeyPanelUart final : public KeyPanel {
public:
    KeyPanelUart();
    ~KeyPanelUart() override;
    KeyPanelUart(const KeyPanelUart&) = delete;
    KeyPanelUart& operator=(const KeyPanelUart&) = delete;

    // Opens and configures the port (115200 8N1 raw); a failure is logged, the object stays.
    void init();
    int write_data(const void* bytes, int length);
    int read_data(void* destination, int length) override;
    int led_status_ctrl(std::uint8_t led_id, std::uint8_t value) override;
    int set_led_color(std::uint8_t led_id, std::uint32_t colour) override;

    int port_fd() const override;

    void block_all_keys() override;
    void block_key(std::uint8_t code) override;
    void unblock_key(std::uint8_t code) override;
    void clear_blocked_keys() override;
    bool is_key_blocked(std::uint8_t code) override;
    bool all_keys_blocked() override;

    // One pass of the reader: read what the port gives, turn it into key events. t_ref is the
    // pass's start time (negative: now). False when the run flag is off.
    bool read_once(std::int64_t t_ref = -1);
    // The records of one read; t_ref is the pass's reference time.
    void handle_bytes(const std::uint8_t* bytes, int n, std::int64_t t_ref);

private:
    dev_uart* port_ = nullptr;
    std::mutex port_mtx_;
    std::mutex blocked_mtx_;
    std::vector<std::uint8_t> blocked_;
    std::uint32_t speed_ = 1;
    std::uint8_t last_pressed_ = 0;
    std::int64_t t_ref_ = 0;
};

// Creates the link object and opens its port once; later calls give the same object.
KeyPanelUart* create_key_panel();
// Drops the object (tests).
void destroy_key_panel();

// Body of the reader thread (its start turn handle, or null outside the ordered start).
void* read_data_thread_handler(void* start_index);
