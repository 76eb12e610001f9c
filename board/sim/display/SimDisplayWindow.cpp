#include "board/sim/display/SimDisplayWindow.h"

#include "board/devices/DrmDisplays.h"
#include "platform/broken_pipe.h"
#include "base/panel_keys.h"

#include <pthread.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kW = 1024, kH = 600;
// Up/Down turn the vertical position knob, which moves the selected channel one pixel a step;
// Page Up/Down turn knob A (the cursor knob) one step clockwise / anticlockwise; the mouse wheel
// sends its own step codes.
constexpr KeyMapEntry kKeyMap[] = {
    {SDLK_1, KAE_KEY_CH1},
    {SDLK_2, KAE_KEY_CH2},
    {SDLK_3, KAE_KEY_CH3},
    {SDLK_4, KAE_KEY_CH4},
    {SDLK_HOME, KAE_KEY_DEFAULT},
    {SDLK_LEFT, KAE_KEY_TIMEBASE_LEFT},
    {SDLK_RIGHT, KAE_KEY_TIMEBASE_RIGHT},
    {SDLK_m, KAE_KEY_MEASURE},
    {SDLK_c, KAE_KEY_CURSOR},
    {SDLK_t, KAE_KEY_TRIGGER_MENU},
    {SDLK_b, KAE_KEY_BUS},
    {SDLK_a, KAE_KEY_AUTO},
    {SDLK_n, KAE_KEY_ANALYZE},
    {SDLK_s, KAE_KEY_QUICK}, // the Quick key (save)
};

SDL_Window* win(void* p) { return static_cast<SDL_Window*>(p); }

// The X library ends the process when the connection to its display breaks (its exit handler
// calls exit(), which destroys objects that running threads still use). The window takes the
// break as the end of its display instead: the library reports it, then leaves the dead
// connection alone.
int report_display_break(Display* d) {
    std::fprintf(stderr, "panel window: the connection to display %s broke\n", DisplayString(d));
    return 0;
}
void on_display_break(Display*, void* window) { static_cast<SimDisplayWindow*>(window)->mark_display_lost(); }

void survive_display_break(SDL_Window* w, SimDisplayWindow* self) {
    // A write to the socket of a display that went away fails, and the library reports it
    // through the handlers below.
    fail_writes_to_broken_pipes();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return;
    XSetIOErrorHandler(report_display_break);
    XSetIOErrorExitHandler(info.info.x11.display, on_display_break, self);
}

} // namespace

std::uint8_t SimDisplayWindow::key_code(int sdl_key) {
    for (const auto& e : kKeyMap)
        if (e.sdl_key == sdl_key)
            return e.code;
    return 0;
}

SimDisplayWindow::~SimDisplayWindow() {
    stop();
    // A window whose display went away is left as it is: nothing can reach that display now.
    if (window_ && !lost_) {
        SDL_DestroyWindow(win(window_));
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool SimDisplayWindow::open(SimWindowInput input, const char* title) {
    in_ = std::move(input);
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        return false;
    // The window's surface is the X server's own image memory, not a texture the library would
    // otherwise put behind it (through software GL here: threads and tens of megabytes for the
    // copy of one 1024 x 600 picture).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kW, kH, 0);
    if (!window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Video drivers without a screen take the window and its events but show nothing: the
    // panel is then not composed for it.
    const char* driver = SDL_GetCurrentVideoDriver();
    shows_ = !driver || (std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0);
    survive_display_break(win(window_), this);
    redraw_ = true;
    return true;
}

bool SimDisplayWindow::frame() {
    if (!window_ || lost_)
        return false;
    handle_events();
    const bool seen = shows_ && !(SDL_GetWindowFlags(win(window_)) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
    if (!seen)
        return true;
    // The instrument's panel is composed again only when it changed; a picture of another
    // source may change at any time.
    const std::uint64_t changes = DrmDisplays::instance().panel_changes();
    if (!source_ && !redraw_ && changes == shown_changes_)
        return true;
    std::vector<std::uint32_t>& px = frame_px_;
    const bool have = source_ ? source_(px) : DrmDisplays::instance().compose_panel(px);
    SDL_Surface* surface = SDL_GetWindowSurface(win(window_));
    if (!have || px.size() < std::size_t(kW) * kH || !surface)
        return true;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return true;
    const bool same_layout = surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0x00FF0000u &&
                             surface->format->Gmask == 0x0000FF00u && surface->format->Bmask == 0x000000FFu;
    const int w = surface->w < kW ? surface->w : kW, h = surface->h < kH ? surface->h : kH;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + std::size_t(y) * surface->pitch);
        const std::uint32_t* src = px.data() + std::size_t(y) * kW;
        if (same_layout) {
            std::memcpy(row, src, std::size_t(w) * 4);
            continue;
        }
        for (int x = 0; x < w; ++x)
            row[x] = SDL_MapRGB(surface->format, std::uint8_t(src[x] >> 16), std::uint8_t(src[x] >> 8),
                                std::uint8_t(src[x]));
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(win(window_));
    shown_changes_ = changes;
    redraw_ = false;
    return true;
}

void SimDisplayWindow::handle_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        bool shift = (SDL_GetModState() & KMOD_SHIFT) != 0;
        switch (e.type) {
        case SDL_KEYDOWN:
            if (e.key.repeat)
                break;
            if (e.key.keysym.sym == SDLK_UP || e.key.keysym.sym == SDLK_DOWN) {
                if (in_.turn_knob)
                    in_.turn_knob(e.key.keysym.sym == SDLK_UP ? KAE_KEY_VPOS_RIGHT : KAE_KEY_VPOS_LEFT, 1);
            } else if (e.key.keysym.sym == SDLK_PAGEUP || e.key.keysym.sym == SDLK_PAGEDOWN) {
                if (in_.turn_knob)
                    in_.turn_knob(
                        e.key.keysym.sym == SDLK_PAGEUP ? KAE_KEY_KNOB_A_RIGHT : KAE_KEY_KNOB_A_LEFT, 1);
            } else if (std::uint8_t c = key_code(e.key.keysym.sym); c && in_.press_key) {
                in_.press_key(c);
            }
            break;
        case SDL_MOUSEWHEEL:
            if (in_.turn_knob && e.wheel.y)
                in_.turn_knob(e.wheel.y > 0 ? KAE_KEY_STEP_UP : KAE_KEY_STEP_DOWN,
                              e.wheel.y > 0 ? e.wheel.y : -e.wheel.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT)
                break;
            if (shift) {
                if (in_.mouse_button)
                    in_.mouse_button(true);
            } else {
                dragging_ = true;
                if (in_.touch_down)
                    in_.touch_down(e.button.x, e.button.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (dragging_) {
                if (in_.touch_move)
                    in_.touch_move(e.motion.x, e.motion.y);
            } else if (shift && in_.mouse_move) {
                in_.mouse_move(e.motion.xrel, e.motion.yrel);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT)
                break;
            if (dragging_) {
                dragging_ = false;
                if (in_.touch_up)
                    in_.touch_up();
            } else if (in_.mouse_button) {
                in_.mouse_button(false);
            }
            break;
        case SDL_WINDOWEVENT:
            // Uncovered, resized or shown again: the window's picture is gone until drawn anew.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
                redraw_ = true;
            break;
        case SDL_QUIT:
            run_ = false;
            break;
        default:
            break;
        }
    }
}

void SimDisplayWindow::start() {
    if (!window_ || run_.exchange(true))
        return;
    thread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "sim_display");
        // A driver without a screen shows nothing: its events (pushed ones only) are taken
        // ten times a second rather than at the panel's 60 Hz.
        const auto period = std::chrono::microseconds(shows_ ? 16667 : 100000);
        auto next = std::chrono::steady_clock::now();
        while (run_ && !lost_) {
            frame();
            next += period;
            std::this_thread::sleep_until(next);
        }
        if (lost_ && in_.display_lost)
            in_.display_lost();
    });
}

void SimDisplayWindow::stop() {
    run_ = false;
    if (thread_.joinable())
        thread_.join();
}
