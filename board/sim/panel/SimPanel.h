#pragma once
// The simulated key panel and channel board (each a thread on the master side of a
// pseudo-terminal whose slave appears below the runtime root as the instrument's port), the
// touch and mouse event FIFOs and the buzzer node that records its tones.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace osc::sim {

struct TimedFrame {
    std::int64_t ms;
    std::vector<std::uint8_t> bytes;
};

struct ToneEvent {
    std::int64_t ms;  // the event's own stamp (monotonic)
    int value;
};

class SimPanel {
public:
    static constexpr const char* kTouchNode = "/dev/input/event1";
    static constexpr const char* kMouseNode = "/dev/input/event2";
    static constexpr const char* kBuzzerNode = "/dev/input/event0";

    bool start();
    void stop();
    bool running() const { return running_; }
    // Prints each LED frame on standard output ("simulated key panel LED <id> <value>"),
    // so that a run of the whole program shows what the panel was sent.
    void set_trace(bool on) { trace_ = on; }

    bool send_keys(const std::vector<std::uint8_t>& bytes);
    bool send_board(const std::vector<std::uint8_t>& bytes);
    // One whole touch frame in one write: the contact state when `contact` is 0 or 1 (-1: a
    // move), the position unless it is a release, then the frame end.
    bool touch_frame(int x, int y, int contact);
    bool mouse_event(int type, int code, int value, bool sync);
    bool set_mouse_present(bool present);
    void set_probe_identification(int ch, const std::string& text);

    // What the instrument sent: LED frames (6 bytes each), channel-board frames, tones.
    std::vector<TimedFrame> led_frames();
    std::vector<TimedFrame> board_frames();
    std::vector<ToneEvent> tones();
    // Whether those are kept (on unless told). The running program's panel keeps none:
    // nothing reads them there, and the lamps change with every acquisition.
    void set_logging(bool keep);
    // LED frames taken since the start, kept or not.
    std::uint64_t led_frames_taken() const { return led_frames_taken_; }

private:
    bool open_pty(const char* instrument_path, int* master);
    void key_panel_loop();
    void board_loop();
    void buzzer_loop();
    bool write_events(int fd, int type, int code, int value, bool sync);
    // Waits (bounded) until the reader has taken what the node holds.
    void wait_touch_drained();

    bool running_ = false;
    std::atomic<bool> trace_{false};
    int key_master_ = -1, board_master_ = -1;
    int touch_fd_ = -1, mouse_fd_ = -1, buzzer_fd_ = -1;
    int stop_pipe_[2] = {-1, -1};
    std::thread key_thread_, board_thread_, buzzer_thread_;
    std::mutex mtx_;
    std::vector<TimedFrame> led_frames_, board_frames_;
    std::vector<ToneEvent> tones_;
    bool logging_ = true;
    std::atomic<std::uint64_t> led_frames_taken_{0};
    std::string ident_[4];
};

SimPanel& sim_panel();

} // namespace osc::sim
