#pragma once
// Which channel the user selected, which analog channel is current, and the stacking order
// in which channels are drawn (the most recently selected on top), with the packed analog
// order the drawing engine takes in register ch_order.
//
// No lock of its own: every field is one 16-bit value, so another thread sees each field
// before or after a change, though possibly a selection half applied.
#include <atomic>
#include <cstdint>

class ChannelOrder {
public:
    static constexpr int kChannelCount = 22;  // ids of the channel-model table
    static constexpr int kAnalogCount = 4;

    // The process-wide instance.
    static ChannelOrder& instance();

    // selected 0, current 0, display order 21..0 and analog order 3..0 (0 on top);
    // displayed keeps its value.
    void reset_order();
    // 1 for ids 0..21 (then as select_channel_unchecked), 0 and no change otherwise.
    int select_channel(std::int16_t id);
    int select_channel_unchecked(std::int16_t id);
    void move_to_top(std::int16_t id);
    void move_analog_to_top(std::int16_t id);
    // When the closed channel was selected, selects the first active analog channel in the
    // order id + 3, id + 2, id + 1, id (mod 4), or 0 when none is active. Always 1.
    int on_channel_closed(std::int16_t id);
    // Current analog channel; first lets displayed follow it once its waveform is valid.
    std::int16_t get_current_channel();
    // The same update; returns displayed.
    std::int16_t refresh_current_channel();
    // Packed stacking order of the visible, then the hidden, analog channels with data.
    std::uint16_t get_channel_order();

    std::int16_t selected() const { return selected_.load(); }
    std::int16_t displayed() const { return displayed_.load(); }
    // Bottom (first) to top (last).
    std::int16_t display_order(int i) const { return display_[i].load(); }
    std::int16_t analog_order(int i) const { return analog_[i].load(); }

private:
    ChannelOrder() = default;
    void update_displayed();

    std::atomic<std::int16_t> selected_{0};
    std::atomic<std::int16_t> current_{0};
    std::atomic<std::int16_t> displayed_{0};
    std::atomic<std::int16_t> display_[kChannelCount] = {};
    std::atomic<std::int16_t> analog_[kAnalogCount] = {};
};

// What the hardware-command pass writes to ch_order: this order, filled whole (the core
// initialisation puts it in place).
struct HwPassChannelOrderLink;
HwPassChannelOrderLink channel_order_hw_pass_link();

// Resets the reference channels, selects the first active analog channel and refreshes
// the measurement and area-histogram views, then re-syncs the front end (command 26).
void reset_channel_view();
