#include "core/mso/wave_display_thread.h"

#include "board/api/DisplayPlanes.h"
#include "platform/drm/DrmGeometry.h"
#include "core/wave_display/FrameRing.h"
#include "base/ThreadNameRegistry.h"
#include "base/ThreadStartBarrier.h"
#include "platform/command_runner.h"
#include "base/console_log.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "platform/shell_quote.h"
#include "platform/sys_path.h"

#include <pthread.h>
#include <sched.h>

#include <cstring>
#include <string>
#include <thread>

void wave_display_copy_rows(const std::uint32_t* frame, std::uint8_t* plane, std::uint32_t pitch) {
    constexpr std::size_t kRowBytes = std::size_t(FrameRing::kWidth) * 4;
    for (std::uint32_t y = 0; y < FrameRing::kHeight; ++y)
        std::memcpy(plane + std::size_t(y) * pitch, frame + std::size_t(y) * FrameRing::kWidth, kRowBytes);
}

void wave_display_console_setup() {
    // echo -e turns "\033" into the escape character: "ESC[9;0]" switches console blanking off.
    osc::run_shell("echo -e \"\\033[9;0]\" > " + osc::shell_quoted(osc::sys_path("/dev/tty0")), nullptr);
    osc::run_shell("clear " + osc::shell_quoted(osc::sys_path("/dev/tty0")), nullptr);
    osc::run_shell("echo 0 > " + osc::shell_quoted(osc::sys_path("/sys/class/graphics/fb0/blank")), nullptr);
}

bool wave_display_raise_priority() {
    sched_param sp{};
    sp.sched_priority = sched_get_priority_max(SCHED_RR);
    int rc = pthread_setschedparam(pthread_self(), SCHED_RR, &sp);
    if (rc != 0) {
        WARNING_PRINT("wave_display_thread: SCHED_RR refused (%s), running at normal priority\n", std::strerror(rc));
        return false;
    }
    return true;
}

void wave_display_show_next(FrameRing& ring, DisplayPlanes& displays) {
    ring.consume();
    displays.drm_wait_vblank();
    const std::uint32_t* src = ring.read_buffer();
    if (std::uint8_t* dst = displays.get_wave_buffer()) {
        {
            std::lock_guard<std::mutex> l(displays.wave_plane_mutex());
            wave_display_copy_rows(src, dst, kWavePitch);
        }
        displays.wave_plane_written();
    }
    std::lock_guard<std::mutex> l(mutex_hdmi());
    if (std::uint8_t* hdmi = displays.get_hdmi_wave_buffer())
        wave_display_copy_rows(src, hdmi, kWavePitch);
}

void* wave_display_thread(void* start_index) {
    register_thread_name("wave_display_thread");
    FrameRing* ring = get_frame_ring();
    // The console commands take a process each and no thread waits for them: they run beside
    // the ordered start instead of holding up the turns of every later thread. Started before
    // the policy is raised, so neither their thread nor their commands inherit it.
    std::thread(wave_display_console_setup).detach();
    wave_display_raise_priority();
    wait_thread_turn(start_index, "wave_display_thread");
    if (!ring) {
        ERROR_PRINT("wave_display_thread: no frame ring\n");
        return nullptr;
    }
    DisplayPlanes& displays = display_planes();
    for (;;)
        wave_display_show_next(*ring, displays);
}
