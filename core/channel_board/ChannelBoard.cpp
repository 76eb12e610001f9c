#include "core/channel_board/ChannelBoard.h"

#include "core/hardware/HW_TaskManager.h"
#include "board/api/KeyPanel.h"
#include "core/channel_board/ProbeControl.h"
#include "base/ThreadNameRegistry.h"
#include "base/ThreadStartBarrier.h"
#include "base/console_log.h"
#include "platform/mono_clock.h"
#include "platform/sys_path.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

std::mutex g_mtx;
ProbeChannelSettings g_settings;
std::mutex g_board_mtx;
ChannelBoard* g_board = nullptr;

ProbeChannelSettings settings() {
    std::lock_guard<std::mutex> lk(g_mtx);
    return g_settings;
}

} // namespace

ProbeChannelSettings& probe_channel_settings() { return g_settings; }

void set_probe_channel_settings(ProbeChannelSettings s) {
    std::lock_guard<std::mutex> lk(g_mtx);
    g_settings = std::move(s);
}

float probe_factor_from_ratio(const std::string& ratio) {
    if (ratio.size() < 2 || (ratio[0] != 'X' && ratio[0] != 'x'))
        return 0;
    char* end = nullptr;
    const double v = std::strtod(ratio.c_str() + 1, &end);
    while (end && (*end == ' ' || *end == '\r' || *end == '\n'))
        ++end;
    if (!end || *end != '\0' || !(v > 0))
        return 0;
    return static_cast<float>(v);
}

ChannelBoard::ChannelBoard() : info_(4) {
    dev_uart* port = dev_uart::create();
    port->dev_init(CHANNEL_BOARD_PORT);
    port_.store(port);
    if (port->set_dev_param(115200, 8, 1, 'N') < 0)
        std::printf("set_dev_param failed");
    const ProbeChannelSettings s = settings();
    for (int ch = 0; ch < 4; ++ch) {
        ChannelProbeInfo& p = info_[ch];
        p.impedance = s.impedance ? s.impedance(ch) : 0;
        p.probe_factor = s.probe_factor ? s.probe_factor(ch) : 1.0f;
    }
}

ChannelBoard::~ChannelBoard() { delete port_.exchange(nullptr); }

ChannelProbeInfo ChannelBoard::probe_info(int ch) const {
    std::lock_guard<std::mutex> g(info_mtx_);
    return info_[(ch >= 0 && ch < 4) ? ch : 0];
}

void ChannelBoard::set_probe_info(int ch, const ChannelProbeInfo& info) {
    std::lock_guard<std::mutex> g(info_mtx_);
    info_[(ch >= 0 && ch < 4) ? ch : 0] = info;
}

int ChannelBoard::port_fd() {
    dev_uart* p = port_.load();
    return p ? p->fd() : -1;
}

std::atomic<bool>& ChannelBoard::run_flag() {
    static std::atomic<bool> flag{true};
    return flag;
}

int ChannelBoard::write_frame(std::uint8_t type, std::uint8_t channel, const std::uint8_t* payload,
                              int length) {
    std::vector<std::uint8_t> frame{0x55, 0xAA, type, channel};
    if (payload && length > 0) {
        frame.push_back(static_cast<std::uint8_t>(length));
        frame.insert(frame.end(), payload, payload + length);
    }
    frame.push_back(0x0D);
    frame.push_back(0x0A);
    int r = -1;
    {
        std::lock_guard<std::mutex> lk(write_mtx_);
        if (dev_uart* p = port_.load())
            r = p->dev_write(frame.data(), frame.size());
    }
    if (r < 0)
        ERROR_PRINT("keypanel write_data failed\n");
    return r;
}

void ChannelBoard::set_probe_led(int ch, std::uint8_t on) {
    const std::uint8_t payload = on;
    write_frame(3, static_cast<std::uint8_t>((ch >= 0 && ch < 4) ? ch : 0), &payload, 1);
    osc::sleep_ms(10);
}

void ChannelBoard::identify(int ch) { write_frame(2, static_cast<std::uint8_t>(ch), nullptr, 0); }

void ChannelBoard::feed(const std::uint8_t* bytes, int n) {
    for (int i = 0; i < n; ++i) {
        DEBUG_PRINT("buff[%d]++++==%02X\r\n", static_cast<int>(buffer_.size()), bytes[i]);
        buffer_.push_back(bytes[i]);
    }
}

void ChannelBoard::parse() {
    while (buffer_.size() >= 8) {
        const std::uint8_t type = buffer_[2], ch = buffer_[3], len = buffer_[4];
        if (buffer_[0] != 0x55 || buffer_[1] != 0xAA || type > 2 || ch > 3 || len == 0) {
            buffer_.pop_front();
            continue;
        }
        const std::size_t total = static_cast<std::size_t>(len) + 7;
        if (buffer_.size() < total)
            return;
        if (buffer_[total - 1] != 0x0A && buffer_[total - 2] != 0x0D) {
            buffer_.pop_front();
            continue;
        }
        std::vector<std::uint8_t> payload(buffer_.begin() + 5, buffer_.begin() + 5 + len);
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(total));
        probe_check_handler_corvan(type, ch, payload.data(), len);
    }
}

void ChannelBoard::set_impedance_zero(int ch) {
    const ProbeChannelSettings s = settings();
    if (s.set_impedance && s.set_impedance(ch, 0, true) && s.channel_on && s.channel_on(ch)) {
        if (s.reapply_scale_position)
            s.reapply_scale_position(ch);
        hw_push_command(kHwCmdChannel);
    }
}

void ChannelBoard::probe_check_handler_corvan(std::uint8_t type, std::uint8_t channel,
                                              const std::uint8_t* payload, int length) {
    const int ch = channel < 4 ? channel : 0;
    // The record is changed on a copy and stored whole before anything is told of it.
    ChannelProbeInfo p = probe_info(ch);
    const ProbeChannelSettings s = settings();
    if (type == 1) {
        KeyPanel::push_key_event(static_cast<std::uint8_t>(KAE_KEY_PROBE_CH1 + ch), payload[0], 1);
    } else if (type == 0 && payload[0] != 0) {
        p.flag = payload[0] > 1;
        p.impedance = s.impedance ? s.impedance(ch) : 0;
        p.probe_factor = s.probe_factor ? s.probe_factor(ch) : 1.0f;
        set_probe_info(ch, p);
        identify(ch);
    } else if (type == 0) {
        p.flag = 0;
        set_probe_info(ch, p);
        if (s.set_probe_factor)
            s.set_probe_factor(ch, p.probe_factor, true);
        set_impedance_zero(ch);
        ProbeControl::instance().set_probe_state(ch, 0, true);
    } else if (type == 2) {
        p.id = p.type = p.serial_number = "Unknown";
        std::string text(reinterpret_cast<const char*>(payload),
                         static_cast<std::size_t>(length > 256 ? 256 : length));
        text = text.substr(0, text.find('\0'));
        if (text.rfind("Unknown", 0) == 0) {
            p.ratio = "X10";
        } else {
            std::string* fields[4] = {&p.id, &p.type, &p.serial_number, &p.ratio};
            std::size_t start = 0;
            for (int i = 0; i < 4; ++i) {
                const std::size_t comma = i < 3 ? text.find(',', start) : std::string::npos;
                *fields[i] = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
        }
        set_probe_info(ch, p);
        // The probe says its own attenuation: use it when the factor setting takes it.
        const float factor = probe_factor_from_ratio(p.ratio);
        if (s.set_probe_factor && !(factor > 0 && s.set_probe_factor(ch, factor, true)))
            s.set_probe_factor(ch, 10.0f, true);
        set_impedance_zero(ch);
        if (p.id != "Unknown" && ProbeControl::instance().get_probe_led_state(ch))
            set_probe_led(ch, 1);
        ProbeControl::instance().set_probe_state(ch, 1, true);
    }
}

bool ChannelBoard::read_once() {
    dev_uart* port = port_.load();
    if (!port) {
        osc::sleep_ms(1);
        return true;
    }
    std::uint8_t buf[256];
    const int n = port->dev_read(buf, sizeof buf);
    if (n > 0) {
        feed(buf, n);
        parse();
    }
    return n >= 0;
}

void ChannelBoard::run_reader() {
    std::ifstream stream;
    for (;;) {
        stream.open(osc::sys_path(CHANNEL_BOARD_PORT));
        if (stream.is_open() || !run_flag().load())
            break;
        std::printf("open serial port failed");
        osc::sleep_ms(1000);
    }
    if (port_.load()) {
        for (int ch = 0; ch < 4; ++ch) {
            identify(ch);
            osc::sleep_ms(10);
        }
    }
    while (run_flag().load())
        read_once();
    stream.close();
}

ChannelBoard* get_channel_board() {
    std::lock_guard<std::mutex> lk(g_board_mtx);
    return g_board;
}

ChannelBoard* create_channel_board() {
    std::lock_guard<std::mutex> lk(g_board_mtx);
    if (!g_board)
        g_board = new ChannelBoard();
    return g_board;
}

void destroy_channel_board() {
    std::lock_guard<std::mutex> lk(g_board_mtx);
    delete g_board;
    g_board = nullptr;
}

void* probe_check_thread(void* start_index) {
    register_thread_name("probe_check_thread");
    if (start_index)
        wait_thread_turn(start_index, "probe_check_thread");
    osc::sleep_ms(1000);
    const std::function<int()> query = settings().device_type;
    if (query && query() != 0) {
        if (ChannelBoard* cb = get_channel_board())
            cb->run_reader();
    }
    return nullptr;
}
