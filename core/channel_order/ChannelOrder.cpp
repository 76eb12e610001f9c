#include "core/channel_order/ChannelOrder.h"

#include "core/hardware/AcqCoreProvider.h"
#include "core/hardware/HW_TaskManager.h"
#include "base/console_log.h"

namespace {

// Moves id to the top (last entry) of a list, keeping the order of the others.
void raise_to_top(std::atomic<std::int16_t>* list, int n, std::int16_t id) {
    if (id < 0 || id >= n || list[n - 1].load() == id)
        return;
    bool found = false;
    for (int i = 0; i < n - 1; ++i) {
        if (list[i].load() == id)
            found = true;
        if (found)
            list[i].store(list[i + 1].load());
    }
    list[n - 1].store(id);
}

} // namespace

ChannelOrder& ChannelOrder::instance() {
    static ChannelOrder order;
    return order;
}

void ChannelOrder::reset_order() {
    selected_.store(0);
    current_.store(0);
    for (int i = 0; i < kChannelCount; ++i)
        display_[i].store(static_cast<std::int16_t>(kChannelCount - 1 - i));
    for (int i = 0; i < kAnalogCount; ++i)
        analog_[i].store(static_cast<std::int16_t>(kAnalogCount - 1 - i));
}

int ChannelOrder::select_channel(std::int16_t id) {
    if (id < 0 || id >= kChannelCount)
        return 0;
    return select_channel_unchecked(id);
}

int ChannelOrder::select_channel_unchecked(std::int16_t id) {
    AcqCoreProvider& p = acq_core();
    p.set_channel_select_val(id);
    selected_.store(id);
    if (id >= 0 && id < kAnalogCount) {
        current_.store(id);
        if (p.waveform_valid(id))
            displayed_.store(id);
    }
    move_to_top(id);
    move_analog_to_top(id);
    return 1;
}

void ChannelOrder::move_to_top(std::int16_t id) { raise_to_top(display_, kChannelCount, id); }

void ChannelOrder::move_analog_to_top(std::int16_t id) { raise_to_top(analog_, kAnalogCount, id); }

int ChannelOrder::on_channel_closed(std::int16_t id) {
    if (id != selected_.load())
        return 1;
    AcqCoreProvider& p = acq_core();
    for (int d = 3; d >= 0; --d) {
        const auto c = static_cast<std::int16_t>((id + d) % kAnalogCount);
        if (p.channel_active(c)) {
            select_channel_unchecked(c);
            return 1;
        }
    }
    select_channel_unchecked(0);
    return 1;
}

void ChannelOrder::update_displayed() {
    const std::int16_t cur = current_.load();
    if (displayed_.load() != cur && acq_core().waveform_valid(cur))
        displayed_.store(cur);
}

std::int16_t ChannelOrder::get_current_channel() {
    update_displayed();
    return current_.load();
}

std::int16_t ChannelOrder::refresh_current_channel() {
    update_displayed();
    return displayed_.load();
}

std::uint16_t ChannelOrder::get_channel_order() {
    AcqCoreProvider& p = acq_core();
    if (!p.y_controller_exists()) {
        ERROR_PRINT("y_system is nullptr\r\n");
        return 0;
    }
    std::uint32_t R = 0;
    std::uint32_t M = 0x5555;
    const bool running = p.acq_status() != 0;
    for (int pass = 0; pass < 2; ++pass) {
        const bool want_hidden = pass == 1;
        for (int i = kAnalogCount - 1; i >= 0; --i) {
            const std::int16_t c = analog_[i].load();
            if ((c & 0xF0) != 0 || !p.channel_active(c) || p.channel_hidden(c) != want_hidden)
                continue;
            if (!running && !p.is_data_valid(c))
                continue;
            R = (R << 2) | (static_cast<std::uint32_t>(c) * M);
            M = 1;
        }
    }
    return static_cast<std::uint16_t>(R);
}

HwPassChannelOrderLink channel_order_hw_pass_link() {
    return {.channel_order = [] { return ChannelOrder::instance().get_channel_order(); }};
}

void reset_channel_view() {
    AcqCoreProvider& p = acq_core();
    for (int ref = 8; ref <= 11; ++ref)
        p.set_channel_active_checked(ref, false);
    std::int16_t first = 0;
    for (std::int16_t c = 0; c < ChannelOrder::kAnalogCount; ++c) {
        if (p.channel_active(c)) {
            first = c;
            break;
        }
    }
    ChannelOrder::instance().select_channel(first);
    if (p.measurement_on())
        p.reapply_measurements();
    if (p.area_histogram_on())
        p.clear_area_histogram();
    hw_push_command(kHwCmdIoAndLeds);
}
