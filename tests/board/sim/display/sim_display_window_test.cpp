#include "board/devices/DrmDisplays.h"
#include "board/input/KeyPanelUart.h"
#include "board/sim/display/PanelWindowInput.h"
#include "board/sim/panel/SimInputApi.h"
#include "board/api/input_queues.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "board/sim/display/SimDisplayWindow.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_root.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

TEST(SimDisplayWindow, KeyMapAndHeadlessStart) {
    EXPECT_EQ(SimDisplayWindow::key_code(SDLK_1), 33);
    EXPECT_EQ(SimDisplayWindow::key_code(SDLK_HOME), 85);
    EXPECT_EQ(SimDisplayWindow::key_code(SDLK_RIGHT), 131);
    EXPECT_EQ(SimDisplayWindow::key_code(SDLK_z), 0);
}

// A private X server for the window; the test is skipped where there is none. The server picks
// a free display number itself and reports it once it accepts clients, so suites running in
// parallel never meet on one display.
class Xvfb {
public:
    Xvfb() {
        if (access("/usr/bin/Xvfb", X_OK) != 0)
            return;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24",
                  "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty()) {
            stop();
            return;
        }
        display_ = ":" + number;
    }
    ~Xvfb() { stop(); }
    bool running() const { return pid_ > 0 && !display_.empty(); }
    const char* display() const { return display_.c_str(); }
    // Ends the server (the window's display goes away).
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    std::string display_;
};

TEST(SimDisplayWindow, UnderXvfbTheWindowShowsTheUiAndPassesKeys) {
    Xvfb x;
    if (!x.running())
        GTEST_SKIP() << "Xvfb absent";
    osc::test::TempRoot root;
    std::string old = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    setenv("DISPLAY", x.display(), 1);
    DrmDisplays::instance().init();
    std::vector<int> keys;
    SimDisplayWindow w;
    bool opened = false;
    for (int i = 0; i < 50 && !opened; ++i) {  // the server needs a moment to listen
        SimWindowInput input;
        input.press_key = [&](std::uint8_t c) { keys.push_back(c); };
        opened = w.open(input);
        if (!opened)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(opened);
    // A UI flush of one opaque block must show in the window.
    std::vector<lv_color_t> px(20 * 20);
    for (auto& p : px)
        p.full = 0xff20c040u;
    lv_disp_drv_t drv;
    lv_disp_drv_init(&drv);
    lv_area_t a{100, 30, 119, 49};
    ctrl_disp_flush(&drv, &a, px.data());
    EXPECT_TRUE(w.frame());
    SDL_Surface* shown = SDL_GetWindowSurface(static_cast<SDL_Window*>(w.native_window()));
    ASSERT_NE(shown, nullptr);
    SDL_LockSurface(shown);
    Uint32 raw = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(shown->pixels) + 40 * shown->pitch + 110 * 4);
    SDL_UnlockSurface(shown);
    Uint8 r, g, b;
    SDL_GetRGB(raw, shown->format, &r, &g, &b);
    EXPECT_EQ((int(r) << 16) | (int(g) << 8) | b, 0x20c040);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_2;
    SDL_PushEvent(&e);
    w.frame();
    EXPECT_EQ(keys, std::vector<int>{36});
    DrmDisplays::instance().shutdown();
    if (old.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", old.c_str(), 1);
}

TEST(SimDisplayWindow, UnderXvfbAKeyReachesTheKeyPanelSimulator) {
    Xvfb x;
    if (!x.running())
        GTEST_SKIP() << "Xvfb absent";
    osc::test::TempRoot root;
    std::string old = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    setenv("DISPLAY", x.display(), 1);
    key_queue().clear();
    ASSERT_TRUE(osc::sim::start_sim_panel());
    KeyPanelUart* kp = create_key_panel();
    ASSERT_NE(kp, nullptr);
    SimDisplayWindow w;
    bool opened = false;
    for (int i = 0; i < 50 && !opened; ++i) {  // the server needs a moment to listen
        opened = w.open(osc::sim::panel_window_input());
        if (!opened)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(opened);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_2;
    SDL_PushEvent(&e);
    w.frame();
    // The key travels as press and release records over the panel's pseudo-terminal.
    KeyEvent pressed{}, released{};
    int queued = 0;
    for (int i = 0; i < 10 && queued < 2; ++i) {
        ASSERT_TRUE(kp->read_once());
        while (queued < 2 && key_queue().try_pop(queued == 0 ? &pressed : &released))
            ++queued;
    }
    ASSERT_EQ(queued, 2);
    EXPECT_EQ(pressed.code, 36);
    EXPECT_EQ(pressed.state, 1);
    EXPECT_EQ(released.state, 0);
    w.stop();
    destroy_key_panel();
    osc::sim::stop_sim_panel();
    key_queue().clear();
    if (old.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", old.c_str(), 1);
}

// Last of the suite: the library's video part stays bound to the display that went away.
// The X server ends under a running window: the window stops, says so once, and the process
// goes on (the X library would otherwise end it with exit()).
TEST(SimDisplayWindow, UnderXvfbTheWindowOutlivesItsDisplay) {
    Xvfb x;
    if (!x.running())
        GTEST_SKIP() << "Xvfb absent";
    osc::test::TempRoot root;
    std::string old = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    setenv("DISPLAY", x.display(), 1);
    std::atomic<int> lost{0};
    SimWindowInput input;
    input.display_lost = [&lost] { ++lost; };
    auto* w = new SimDisplayWindow();  // kept: nothing may reach its display any more
    bool opened = false;
    for (int i = 0; i < 50 && !opened; ++i) {
        opened = w->open(input);
        if (!opened)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(opened);
    w->start();
    x.stop();
    EXPECT_TRUE(osc::test::eventually([&] { return lost.load() > 0; }, std::chrono::seconds(10)));
    w->stop();
    EXPECT_EQ(lost.load(), 1);
    EXPECT_TRUE(w->display_gone());
    EXPECT_FALSE(w->frame());
    if (old.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", old.c_str(), 1);
}

} // namespace
