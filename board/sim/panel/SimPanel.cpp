#include "board/sim/panel/SimPanel.h"
#include "platform/command_policy.h"

#include "board/sim/panel/SimInputApi.h"
#include "platform/input_device_transport.h"
#include "platform/mono_clock.h"
#include "platform/sys_path.h"

#include <pthread.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/input.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace osc::sim {

namespace {

// Waits for bytes on fd or the stop pipe; false when stopping.
bool wait_readable(int fd, int stop_fd) {
    pollfd p[2] = {{fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
    for (;;) {
        int r = poll(p, 2, -1);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 || (p[1].revents & POLLIN))
            return false;
        if (p[0].revents & POLLIN)
            return true;
        if (p[0].revents & (POLLHUP | POLLERR))
            usleep(1000);  // the port's other side is closed for now
    }
}

bool make_fifo(const std::string& instrument_path) {
    const std::string host = osc::sys_path(instrument_path);
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    return osc::remove_checked(host) && mkfifo(host.c_str(), 0600) == 0;
}

int open_fifo(const std::string& instrument_path) {
    // Read-write: the simulation's end never blocks and keeps the node alive.
    return ::open(osc::sys_path(instrument_path).c_str(), O_RDWR | O_CLOEXEC);
}

} // namespace

SimPanel& sim_panel() {
    static SimPanel p;
    return p;
}

bool SimPanel::open_pty(const char* instrument_path, int* master) {
    *master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (*master < 0 || grantpt(*master) != 0 || unlockpt(*master) != 0)
        return false;
    // A wire neither echoes nor translates: in the terminal's default mode, bytes written
    // before the instrument has set up its end would come back as answers, and line feeds
    // would grow carriage returns.
    termios raw;
    if (tcgetattr(*master, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(*master, TCSANOW, &raw);
    }
    const std::string link = osc::sys_path(instrument_path);
    std::filesystem::create_directories(std::filesystem::path(link).parent_path());
    return osc::remove_checked(link) && symlink(ptsname(*master), link.c_str()) == 0;
}

bool SimPanel::start() {
    if (running_)
        return true;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        led_frames_.clear();
        board_frames_.clear();
        tones_.clear();
    }
    led_frames_taken_ = 0;
    if (pipe2(stop_pipe_, O_CLOEXEC) != 0)
        return false;
    if (!open_pty("/dev/ttyS3", &key_master_) || !open_pty("/dev/ttyS9", &board_master_))
        return false;
    if (!make_fifo(kTouchNode) || !make_fifo(kBuzzerNode))
        return false;
    touch_fd_ = open_fifo(kTouchNode);
    buzzer_fd_ = open_fifo(kBuzzerNode);
    osc::set_sim_input_device_name(kTouchNode, "Sim Touchscreen");
    osc::set_sim_input_device_name(kBuzzerNode, "Sim Buzzer");
    running_ = true;
    // The board's own threads go by names of their own ("sim_..."), so the system's thread
    // lists tell the board's CPU from the program's.
    key_thread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "sim_key_panel");
        key_panel_loop();
    });
    board_thread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "sim_panel_mcu");
        board_loop();
    });
    buzzer_thread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "sim_buzzer");
        buzzer_loop();
    });
    return touch_fd_ >= 0 && buzzer_fd_ >= 0;
}

void SimPanel::stop() {
    if (!running_)
        return;
    const char b = 1;
    (void)!::write(stop_pipe_[1], &b, 1);
    for (std::thread* t : {&key_thread_, &board_thread_, &buzzer_thread_})
        if (t->joinable())
            t->join();
    set_mouse_present(false);
    for (int* fd : {&key_master_, &board_master_, &touch_fd_, &buzzer_fd_, &stop_pipe_[0], &stop_pipe_[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    running_ = false;
}

void SimPanel::key_panel_loop() {
    std::vector<std::uint8_t> pending;
    while (wait_readable(key_master_, stop_pipe_[0])) {
        std::uint8_t buf[256];
        const ssize_t n = ::read(key_master_, buf, sizeof buf);
        if (n <= 0)
            continue;
        pending.insert(pending.end(), buf, buf + n);
        // LED frames are 6 bytes starting 0x55 0x06; anything else is skipped byte-wise.
        while (pending.size() >= 6) {
            if (pending[0] != 0x55 || pending[1] != 0x06) {
                pending.erase(pending.begin());
                continue;
            }
            if (trace_) {
                std::printf("simulated key panel LED %u %u\r\n", pending[3], pending[4]);
                std::fflush(stdout);
            }
            {
                std::lock_guard<std::mutex> lk(mtx_);
                if (logging_)
                    led_frames_.push_back({osc::mono_ms(), {pending.begin(), pending.begin() + 6}});
            }
            ++led_frames_taken_;
            pending.erase(pending.begin(), pending.begin() + 6);
        }
    }
}

void SimPanel::board_loop() {
    std::vector<std::uint8_t> pending;
    while (wait_readable(board_master_, stop_pipe_[0])) {
        std::uint8_t buf[256];
        const ssize_t n = ::read(board_master_, buf, sizeof buf);
        if (n <= 0)
            continue;
        pending.insert(pending.end(), buf, buf + n);
        // Frames end with 0D 0A.
        for (std::size_t i = 1; i < pending.size(); ++i) {
            if (pending[i - 1] != 0x0D || pending[i] != 0x0A)
                continue;
            std::vector<std::uint8_t> frame(pending.begin(), pending.begin() + static_cast<long>(i) + 1);
            pending.erase(pending.begin(), pending.begin() + static_cast<long>(i) + 1);
            i = 0;
            std::string reply;
            {
                std::lock_guard<std::mutex> lk(mtx_);
                if (logging_)
                    board_frames_.push_back({osc::mono_ms(), frame});
                if (frame.size() == 6 && frame[2] == 2 && frame[3] < 4)
                    reply = ident_[frame[3]];
            }
            if (!reply.empty()) {
                std::vector<std::uint8_t> f{0x55, 0xAA, 2, frame[3], static_cast<std::uint8_t>(reply.size())};
                f.insert(f.end(), reply.begin(), reply.end());
                f.insert(f.end(), {0x0D, 0x0A});
                send_board(f);
            }
        }
    }
}

void SimPanel::buzzer_loop() {
    while (wait_readable(buzzer_fd_, stop_pipe_[0])) {
        input_event ev;
        if (::read(buzzer_fd_, &ev, sizeof ev) != static_cast<ssize_t>(sizeof ev))
            continue;
        if (ev.type != EV_SND || ev.code != SND_TONE)
            continue;
        std::lock_guard<std::mutex> lk(mtx_);
        if (logging_)
            tones_.push_back({ev.time.tv_sec * 1000 + ev.time.tv_usec / 1000, ev.value});
    }
}

bool SimPanel::send_keys(const std::vector<std::uint8_t>& bytes) {
    return running_ && ::write(key_master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

bool SimPanel::send_board(const std::vector<std::uint8_t>& bytes) {
    return running_ && ::write(board_master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

bool SimPanel::write_events(int fd, int type, int code, int value, bool sync) {
    if (!running_ || fd < 0)
        return false;
    input_event ev[2]{};
    const std::int64_t us = osc::mono_us();
    for (input_event& e : ev) {
        e.time.tv_sec = us / 1000000;
        e.time.tv_usec = us % 1000000;
    }
    ev[0].type = static_cast<std::uint16_t>(type);
    ev[0].code = static_cast<std::uint16_t>(code);
    ev[0].value = value;
    ev[1].type = EV_SYN;
    const std::size_t len = sync ? sizeof ev : sizeof ev[0];
    return ::write(fd, ev, len) == static_cast<ssize_t>(len);
}

void SimPanel::wait_touch_drained() {
    // The controller scans the panel at a fixed rate, so a contact change never reaches the
    // reader in the same moment as the frame before it. The reader stamps each frame with the
    // time it takes it, and the gesture layer judges taps and double taps by those times: so
    // the next frame waits until the node is empty (bounded: without a reader the frames
    // still go out).
    for (int i = 0; i < 50; ++i) {
        int queued = 0;
        if (touch_fd_ < 0 || ::ioctl(touch_fd_, FIONREAD, &queued) != 0 || queued == 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool SimPanel::touch_frame(int x, int y, int contact) {
    if (!running_ || touch_fd_ < 0)
        return false;
    wait_touch_drained();
    input_event ev[4]{};
    const std::int64_t us = osc::mono_us();
    for (input_event& e : ev) {
        e.time.tv_sec = us / 1000000;
        e.time.tv_usec = us % 1000000;
    }
    // The contact state leads its frame: the reader counts a new contact only when the
    // press comes before the frame's position.
    int n = 0;
    if (contact >= 0)
        ev[n++] = {ev[0].time, EV_KEY, BTN_TOUCH, contact};
    if (contact != 0) {
        ev[n++] = {ev[0].time, EV_ABS, ABS_MT_POSITION_X, x};
        ev[n++] = {ev[0].time, EV_ABS, ABS_MT_POSITION_Y, y};
    }
    ev[n++] = {ev[0].time, EV_SYN, SYN_REPORT, 0};
    const auto len = static_cast<ssize_t>(sizeof(input_event) * static_cast<std::size_t>(n));
    return ::write(touch_fd_, ev, static_cast<std::size_t>(len)) == len;
}

bool SimPanel::mouse_event(int type, int code, int value, bool sync) {
    return write_events(mouse_fd_, type, code, value, sync);
}

bool SimPanel::set_mouse_present(bool present) {
    if (present) {
        if (mouse_fd_ >= 0)
            return true;
        if (!make_fifo(kMouseNode))
            return false;
        mouse_fd_ = open_fifo(kMouseNode);
        osc::set_sim_input_device_name(kMouseNode, "Sim Mouse");
        return mouse_fd_ >= 0;
    }
    if (mouse_fd_ >= 0)
        ::close(mouse_fd_);
    mouse_fd_ = -1;
    osc::set_sim_input_device_name(kMouseNode, "");
    osc::remove_checked(osc::sys_path(kMouseNode));
    return true;
}

void SimPanel::set_probe_identification(int ch, const std::string& text) {
    std::lock_guard<std::mutex> lk(mtx_);
    if (ch >= 0 && ch < 4)
        ident_[ch] = text.substr(0, 200);
}

void SimPanel::set_logging(bool keep) {
    std::lock_guard<std::mutex> lk(mtx_);
    logging_ = keep;
    if (!keep) {
        std::vector<TimedFrame>().swap(led_frames_);
        std::vector<TimedFrame>().swap(board_frames_);
        std::vector<ToneEvent>().swap(tones_);
    }
}

std::vector<TimedFrame> SimPanel::led_frames() {
    std::lock_guard<std::mutex> lk(mtx_);
    return led_frames_;
}
std::vector<TimedFrame> SimPanel::board_frames() {
    std::lock_guard<std::mutex> lk(mtx_);
    return board_frames_;
}
std::vector<ToneEvent> SimPanel::tones() {
    std::lock_guard<std::mutex> lk(mtx_);
    return tones_;
}

// ---------------------------------------------------------------- the test API

bool start_sim_panel() { return sim_panel().start(); }
void stop_sim_panel() { sim_panel().stop(); }
bool sim_panel_running() { return sim_panel().running(); }

bool key_state(std::uint8_t code, bool pressed) {
    return sim_panel().send_keys({code, static_cast<std::uint8_t>(pressed ? 1 : 0)});
}
bool press_key(std::uint8_t code) { return key_state(code, true) && key_state(code, false); }

bool turn_knob(std::uint8_t code, int steps, int interval_ms) {
    if (interval_ms <= 0) {
        std::vector<std::uint8_t> all;
        for (int i = 0; i < steps; ++i)
            all.insert(all.end(), {code, 1});
        return sim_panel().send_keys(all);
    }
    for (int i = 0; i < steps; ++i) {
        if (i > 0)
            osc::sleep_ms(interval_ms);
        if (!key_state(code, true))
            return false;
    }
    return true;
}

// Whole frames, so a reader never sees a press before its position.
bool touch_down(int x, int y) { return sim_panel().touch_frame(x, y, 1); }
bool touch_move(int x, int y) { return sim_panel().touch_frame(x, y, -1); }
bool touch_up() { return sim_panel().touch_frame(0, 0, 0); }

bool slide(int x0, int y0, int x1, int y1, int steps, int interval_ms) {
    if (steps < 1)
        steps = 1;
    if (!touch_down(x0, y0))
        return false;
    for (int i = 1; i <= steps; ++i) {
        osc::sleep_ms(interval_ms);
        if (!touch_move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps))
            return false;
    }
    osc::sleep_ms(interval_ms);
    return touch_up();
}

bool plug_mouse(bool present) { return sim_panel().set_mouse_present(present); }
bool mouse_move(int dx, int dy) {
    SimPanel& p = sim_panel();
    return p.mouse_event(EV_REL, REL_X, dx, false) && p.mouse_event(EV_REL, REL_Y, dy, true);
}
bool mouse_button(bool pressed) { return sim_panel().mouse_event(EV_KEY, BTN_LEFT, pressed ? 1 : 0, true); }
bool mouse_click() { return mouse_button(true) && mouse_button(false); }
bool mouse_wheel(int notches) {
    const int step = notches > 0 ? 1 : -1;
    for (int i = 0; i != notches; i += step)
        if (!sim_panel().mouse_event(EV_REL, REL_WHEEL, step, true))
            return false;
    return true;
}

bool plug_probe(int ch, const std::string& identification) {
    if (ch < 0 || ch > 3)
        return false;
    sim_panel().set_probe_identification(ch, identification.empty() ? "Unknown" : identification);
    return sim_panel().send_board({0x55, 0xAA, 0, static_cast<std::uint8_t>(ch), 1, 1, 0x0D, 0x0A});
}
bool unplug_probe(int ch) {
    if (ch < 0 || ch > 3)
        return false;
    return sim_panel().send_board({0x55, 0xAA, 0, static_cast<std::uint8_t>(ch), 1, 0, 0x0D, 0x0A});
}
bool probe_key(int ch, bool pressed) {
    if (ch < 0 || ch > 3)
        return false;
    return sim_panel().send_board(
        {0x55, 0xAA, 1, static_cast<std::uint8_t>(ch), 1, static_cast<std::uint8_t>(pressed ? 1 : 0), 0x0D, 0x0A});
}

} // namespace osc::sim
