#include "board/input/KeyPanelUart.h"

#include "base/ThreadNameRegistry.h"
#include "base/ThreadStartBarrier.h"
#include "base/console_log.h"
#include "board/api/input_cells.h"
#include "platform/mono_clock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>

namespace {
constexpr int kReadWaitMs = 5000;  // the port's read time-out (VTIME 50)
constexpr int kPollSliceMs = 50;
std::mutex g_panel_mtx;
KeyPanelUart* g_panel = nullptr;

KeyPanelUart* current_panel() {
    std::lock_guard<std::mutex> lk(g_panel_mtx);
    return g_panel;
}
} // namespace

std::uint32_t knob_speed_for_gap(std::int64_t gap_ms) {
    if (gap_ms > 250)
        return 1;
    if (gap_ms <= 50)
        return 10;
    return static_cast<std::uint32_t>(500 / gap_ms);
}

KeyPanelUart::KeyPanelUart() = default;

KeyPanelUart::~KeyPanelUart() {
    std::lock_guard<std::mutex> lk(port_mtx_);
    delete port_;
    port_ = nullptr;
}

void KeyPanelUart::init() {
    dev_uart* port = dev_uart::create();
    port->dev_init(KEY_PANEL_PORT);
    if (port->set_dev_param(115200, 8, 1, 'N') < 0)
        ERROR_PRINT("set_dev_param failed\n");
    std::lock_guard<std::mutex> lk(port_mtx_);
    port_ = port;
}

int KeyPanelUart::port_fd() const { return port_ ? port_->fd() : -1; }

int KeyPanelUart::write_data(const void* bytes, int length) {
    int r = -1;
    {
        std::lock_guard<std::mutex> lk(port_mtx_);
        if (port_ && length >= 0)
            r = port_->dev_write(bytes, static_cast<std::size_t>(length));
    }
    if (r < 0) {
        ERROR_PRINT("keypanel write_data failed\n");
        return -1;
    }
    return r;
}

int KeyPanelUart::read_data(void* destination, int length) {
    if (!destination || length < 0 || length > 10) {
        ERROR_PRINT("data is nullptr\n");
        return -1;
    }
    DEBUG_PRINT("read_key_data....");
    KeyEvent ev;
    key_queue().pop(&ev);
    DEBUG_PRINT("read_key_data....ticker_us = %lld\n", static_cast<long long>(osc::mono_us()));
    std::memcpy(destination, &ev, static_cast<std::size_t>(length));
    return length;
}

int KeyPanelUart::led_status_ctrl(std::uint8_t led_id, std::uint8_t value) {
    const std::uint8_t frame[6] = {0x55, 0x06, 0x00, led_id, value, 0x0A};
    if (write_data(frame, 6) < 0) {
        ERROR_PRINT("Wirte sbuf error");
        return -1;
    }
    // The panel's controller takes one frame at a time: a fixed gap before the next one (it
    // shrinks on the simulated board, whose panel reads the frames from a stream).
    osc::hw_delay_ms(10);
    return 1;
}

int KeyPanelUart::set_led_color(std::uint8_t, std::uint32_t) { return 0; }

void KeyPanel::push_key_event(std::uint8_t code, std::uint8_t state, std::uint32_t speed) {
    KeyEvent ev;
    ev.code = code;
    ev.state = state;
    ev.speed = speed;
    key_queue().push(ev);
}

void KeyPanelUart::block_all_keys() {
    std::lock_guard<std::mutex> lk(blocked_mtx_);
    blocked_.clear();
    for (int c = 0; c <= 254; ++c)
        blocked_.push_back(static_cast<std::uint8_t>(c));
}

void KeyPanelUart::block_key(std::uint8_t code) {
    std::lock_guard<std::mutex> lk(blocked_mtx_);
    blocked_.push_back(code);
}

void KeyPanelUart::unblock_key(std::uint8_t code) {
    std::lock_guard<std::mutex> lk(blocked_mtx_);
    blocked_.erase(std::remove(blocked_.begin(), blocked_.end(), code), blocked_.end());
}

void KeyPanelUart::clear_blocked_keys() {
    std::lock_guard<std::mutex> lk(blocked_mtx_);
    blocked_.clear();
}

bool KeyPanelUart::is_key_blocked(std::uint8_t code) {
    std::lock_guard<std::mutex> lk(blocked_mtx_);
    return std::find(blocked_.begin(), blocked_.end(), code) != blocked_.end();
}

bool KeyPanelUart::all_keys_blocked() {
    std::lock_guard<std::mutex> lk(blocked_mtx_);
    return blocked_.size() == 255;
}

std::atomic<bool>& KeyPanel::run_flag() {
    static std::atomic<bool> flag{true};
    return flag;
}

namespace {
// Set by the reader thread before it looks at the run flag and cleared when it has finished a
// pass: whoever clears the flag and then sees this false knows the reader is off the line.
std::atomic<bool>& reader_on_line() {
    static std::atomic<bool> busy{false};
    return busy;
}
} // namespace

bool KeyPanel::wait_reader_stopped(int timeout_ms) {
    const std::int64_t until = osc::mono_ms() + timeout_ms;
    while (reader_on_line().load()) {
        if (osc::mono_ms() >= until)
            return false;
        osc::sleep_ms(1);
    }
    return true;
}

void KeyPanelUart::handle_bytes(const std::uint8_t* bytes, int n, std::int64_t t_ref) {
    t_ref_ = t_ref;
    if (n <= 0 || input_cells::key_locked())
        return;
    if (n % 2 != 0)
        return;
    for (int i = 0; i + 1 < n; i += 2) {
        const std::uint8_t code = bytes[i];
        const std::uint8_t state = bytes[i + 1];
        const std::int64_t now = osc::mono_ms();
        if (state == 1 && code == last_pressed_) {
            speed_ = knob_speed_for_gap(now - t_ref_);
            t_ref_ = now;
        } else if (state == 1) {
            speed_ = 1;
            last_pressed_ = code;
        }
        if (!is_key_blocked(code))
            push_key_event(code, state, speed_);
    }
}

bool KeyPanelUart::read_once(std::int64_t t_ref) {
    if (!run_flag().load())
        return false;
    // The knob's gap is measured from the start of the pass that waits for the next step.
    if (t_ref < 0)
        t_ref = osc::mono_ms();
    std::uint8_t buf[120];
    int fd;
    {
        std::lock_guard<std::mutex> lk(port_mtx_);
        fd = port_ ? port_->fd() : -2;
    }
    // The wait for the panel's bytes (up to the port's 5 s read time-out) is made outside the
    // port's lock: LED frames, which the acquisition thread writes, must not wait for a key.
    // The wait is cut into slices so that a cleared run flag ends it soon.
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        int r = 0;
        for (int waited = 0; waited < kReadWaitMs; waited += kPollSliceMs) {
            do {
                r = ::poll(&p, 1, kPollSliceMs);
            } while (r < 0 && errno == EINTR);
            if (r != 0)
                break;
            if (!run_flag().load())
                return false;
        }
        if (r == 0) {
            handle_bytes(buf, 0, t_ref);  // as a read that timed out
            return true;
        }
    }
    int n;
    {
        std::lock_guard<std::mutex> lk(port_mtx_);
        if (!port_) {
            n = -2;
        } else {
            n = port_->dev_read(buf, sizeof buf);
        }
    }
    if (n == -2) {
        osc::sleep_ms(1);
        return true;
    }
    handle_bytes(buf, n, t_ref);
    return true;
}

KeyPanel* get_key_panel() { return current_panel(); }

KeyPanelUart* create_key_panel() {
    std::lock_guard<std::mutex> lk(g_panel_mtx);
    if (!g_panel) {
        g_panel = new KeyPanelUart();
        g_panel->init();
    }
    return g_panel;
}

void destroy_key_panel() {
    std::lock_guard<std::mutex> lk(g_panel_mtx);
    delete g_panel;
    g_panel = nullptr;
}

void* read_data_thread_handler(void* start_index) {
    register_thread_name("read_data_thread_handler");
    if (start_index)
        wait_thread_turn(start_index, "read_data_thread_handler");
    for (;;) {
        reader_on_line().store(true);
        if (!KeyPanel::run_flag().load())
            break;
        if (KeyPanelUart* kp = current_panel())
            kp->read_once();
        else
            osc::sleep_ms(1);
        reader_on_line().store(false);
    }
    reader_on_line().store(false);
    return nullptr;
}
