#pragma once
// A window on the simulated board's panel: shows the composed planes at 60 Hz and turns the
// pointer and keyboard into the instrument's inputs. Without a display it stays headless.
// The panel is composed only when one of its planes changed (or the window was uncovered), and
// straight into the window's own surface: no renderer, no texture, no GL context behind it.
//
// Key map (keyboard -> front-panel key code):
//   1..4 CH1..CH4 (33, 36, 50, 51); Home DEFAULT (85); Left/Right TIMEBASE (130, 131);
//   Up/Down the vertical position knob (146 up, 145 down); the mouse wheel its own codes (95
//   up, 96 down).
// Pointer: a drag with the left button is a touch (down, moves, up); with Shift held the
// window sends mouse moves and button presses instead.
// When the window's X display goes away the window stops using it and says so (display_lost)
// rather than letting the X library end the process.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

struct SimWindowInput {
    std::function<void(std::uint8_t code)> press_key;
    std::function<void(std::uint8_t direction_code, int steps)> turn_knob;
    std::function<void(int x, int y)> touch_down;
    std::function<void(int x, int y)> touch_move;
    std::function<void()> touch_up;
    std::function<void(int dx, int dy)> mouse_move;
    std::function<void(bool pressed)> mouse_button;
    // The window's display went away; called once, on the window's thread, which then ends.
    std::function<void()> display_lost;
};

struct KeyMapEntry {
    int sdl_key;
    std::uint8_t code;
};

class SimDisplayWindow {
public:
    // Where the shown picture comes from: 1024 x 600 pixels 0xAARRGGBB; false when there is none.
    using FrameSource = std::function<bool(std::vector<std::uint32_t>& px)>;

    ~SimDisplayWindow();
    // Replaces the instrument's composed panel as the picture shown (set before start()).
    void set_frame_source(FrameSource source) { source_ = std::move(source); }
    // Opens the window when a display (or an SDL video driver) is there; false: headless.
    bool open(SimWindowInput input, const char* title = "oscillograph");
    // Shows the panel once and handles the pending window events; false once closed.
    bool frame();
    // Runs frame() at 60 Hz on its own thread until stop() (10 Hz on a driver without a screen).
    void start();
    void stop();
    bool is_open() const { return window_ != nullptr; }
    // Whether the window's display went away (the window is then no longer drawn or read).
    bool display_gone() const { return lost_; }
    // Called by the X library when the connection to the display breaks.
    void mark_display_lost() { lost_ = true; }
    // The SDL_Window (tests read back what it shows).
    void* native_window() const { return window_; }
    // Front-panel code of a keyboard key; 0 when unmapped.
    static std::uint8_t key_code(int sdl_key);

private:
    void handle_events();
    SimWindowInput in_;
    FrameSource source_;
    void* window_ = nullptr;
    bool dragging_ = false;
    bool redraw_ = true;  // the window needs the picture again whatever changed
    std::uint64_t shown_changes_ = 0;  // the panel's change count when last shown
    bool shows_ = false; // the video driver has a screen
    std::vector<std::uint32_t> frame_px_; // kept: a fresh 2.4 MB buffer per frame costs page faults
    std::atomic<bool> run_{false};
    std::atomic<bool> lost_{false};
    std::thread thread_;
};
