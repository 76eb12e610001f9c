// The simulated board under the upgrade program. A screenshot is asked for by creating
// "sim-state/screenshot-request" in the root; the display's picture then appears as
// "sim-state/screenshot.png" and the request goes away.
#include "boot_updater/src/updater_board.h"
#include "platform/command_policy.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "board/sim/display/PanelWindowInput.h"
#include "board/sim/display/SimDisplayWindow.h"
#include "board/sim/panel/SimInputApi.h"
#include "board/sim/mcu_bootloader/UpgradeBoardSim.h"
#include "platform/sys_path.h"
#include "toolkit/tk_mem_disp.h"

namespace {
SimDisplayWindow* g_window = nullptr;
// The key-panel and power-board microcontrollers, in their application until the flasher
// resets them into their bootloaders.
osc::sim::UpgradeBoardSim* g_mcus = nullptr;
std::thread g_shots;
std::atomic<bool> g_run{false};

void serve_screenshots(lv_display_t* disp) {
    const std::string request = osc::sys_path("/sim-state/screenshot-request");
    const std::string shot = osc::sys_path("/sim-state/screenshot.png");
    while (g_run) {
        std::error_code ec;
        if (std::filesystem::exists(request, ec)) {
            std::vector<uint32_t> px;
            uint32_t w = 0, h = 0;
            if (lv_linux_drm_read_plane(disp, px, &w, &h)) {
                std::vector<lv_color_t> c(px.size());
                for (size_t i = 0; i < px.size(); i++)
                    c[i].full = px[i];
                const std::string tmp = shot + ".part";
                if (osc::toolkit::write_png(tmp, c.data(), (lv_coord_t)w, (lv_coord_t)h))
                    std::filesystem::rename(tmp, shot, ec);
            }
            osc::remove_checked(request);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
} // namespace

void updater_board_start() {
    osc::sim::start_sim_panel();
    g_mcus = new osc::sim::UpgradeBoardSim(); // lives for the process
    if (!g_mcus->start())
        std::fprintf(stderr, "simulated board: the microcontrollers' bootloaders did not start\n");
}

void updater_board_show(lv_display_t* disp) {
    if (!disp || g_run.exchange(true))
        return;
    g_shots = std::thread(serve_screenshots, disp);
    // The window library would otherwise catch SIGTERM and SIGINT and the process would not end.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    g_window = new SimDisplayWindow(); // lives for the process
    g_window->set_frame_source([disp](std::vector<std::uint32_t>& px) {
        uint32_t w = 0, h = 0;
        return lv_linux_drm_read_plane(disp, px, &w, &h) && w == 1024 && h == 600;
    });
    if (g_window->open(osc::sim::panel_window_input(), "boot_updater"))
        g_window->start();
}

void updater_board_stop() {
    if (g_run.exchange(false) && g_shots.joinable())
        g_shots.join();
    if (g_window)
        g_window->stop();
    if (g_mcus)
        g_mcus->stop();
    osc::sim::stop_sim_panel();
}

bool updater_board_reboot_ends_program() {
    return true;
}
