#pragma once
// The serial link to the channel-board microcontroller that watches the probe sockets:
// probe LED and identification requests out; presence, probe-key and identification
// reports in.
#include "board/api/dev_uart.h"
#include "runtime_utils/hook_members.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

constexpr const char* CHANNEL_BOARD_PORT = "/dev/ttyS9";

struct ChannelProbeInfo {
    std::int32_t reserved = 0;
    std::int16_t impedance = 0;
    float probe_factor = 1.0f;
    std::string id;
    std::string type;
    std::string serial_number;
    std::string ratio;
    std::int32_t flag = 0;
};

// The channel settings a probe changes: impedance and probe factor of the vertical channel
// model, and the re-apply after a change. Until the vertical controller connects these read
// impedance 0, factor 1, channel off, and refuse changes.
struct ProbeChannelSettings {
    std::function<std::int16_t(int ch)> impedance;
    // True when the value changed.
    std::function<bool(int ch, std::int16_t value, bool notify)> set_impedance;
    std::function<float(int ch)> probe_factor;
    // False when the factor cell refuses the value.
    std::function<bool(int ch, float value, bool notify)> set_probe_factor;
    std::function<bool(int ch)> channel_on;
    // Re-applies the channel's scale and position.
    std::function<void(int ch)> reapply_scale_position;
    // The device type, read by the probe check (0: no channel board to read).
    std::function<int()> device_type;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = ProbeChannelSettings;
        OSC_FILLS_NOT(impedance, "not connected in this program: a probe reads impedance 0");
        OSC_FILLS_NOT(set_impedance, "not connected in this program: a probe's impedance change is refused");
        OSC_FILLS_NOT(probe_factor, "not connected in this program: a probe reads factor 1");
        OSC_FILLS_NOT(set_probe_factor, "not connected in this program: a probe's factor change is refused");
        OSC_FILLS_NOT(channel_on, "not connected in this program: the channel reads off");
        OSC_FILLS_NOT(reapply_scale_position, "not connected in this program: nothing is re-applied");
        OSC_FILLS_NOT(device_type, "not connected in this program: the probe check never starts the channel board's reader");
    }
};
void set_probe_channel_settings(ProbeChannelSettings s);
// The settings set last, in place (the hook list describes them).
ProbeChannelSettings& probe_channel_settings();

// The probe factor an identification's ratio text asks for ("X<n>"); 0 when it names none.
float probe_factor_from_ratio(const std::string& ratio);

class ChannelBoard {
public:
    ChannelBoard();
    ~ChannelBoard();
    ChannelBoard(const ChannelBoard&) = delete;
    ChannelBoard& operator=(const ChannelBoard&) = delete;

    // A copy of a channel's probe record: the reader thread rewrites the record while UI and
    // remote-control threads read it.
    ChannelProbeInfo probe_info(int ch) const;
    void set_probe_info(int ch, const ChannelProbeInfo& info);
    int write_frame(std::uint8_t type, std::uint8_t channel, const std::uint8_t* payload, int length);
    void set_probe_led(int ch, std::uint8_t on);
    int port_fd();
    const char* device_path() const { return CHANNEL_BOARD_PORT; }

    // Reader pieces: one read from the port into the buffer and a parse; bytes appended by
    // hand; the parse of what is buffered.
    bool read_once();
    void feed(const std::uint8_t* bytes, int n);
    void parse();
    void probe_check_handler_corvan(std::uint8_t type, std::uint8_t channel, const std::uint8_t* payload,
                                    int length);
    // The reader (blocking until the run flag is cleared).
    void run_reader();

    static std::atomic<bool>& run_flag();

private:
    void identify(int ch);
    void set_impedance_zero(int ch);

    std::vector<ChannelProbeInfo> info_;
    // Guards info_ only; nothing is called while it is held.
    mutable std::mutex info_mtx_;
    std::deque<std::uint8_t> buffer_;
    std::atomic<dev_uart*> port_{nullptr};
    std::mutex write_mtx_;
};

ChannelBoard* get_channel_board();
ChannelBoard* create_channel_board();
void destroy_channel_board();

// Sleeps 1 s, then runs the reader only when the settings' `device_type` reports a device
// type other than 0.
void* probe_check_thread(void* start_index);
