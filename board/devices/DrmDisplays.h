#pragma once
// The instrument's outputs: the built-in panel and an HDMI monitor while one is plugged in.
// The UI flush copies into both UI planes; the display thread fills the wave planes after
// each vertical blank of the panel.
#include "board/api/DisplayPlanes.h"
#include "platform/drm/DrmBackend.h"
#include "runtime_utils/hook_members.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct DrmDisplaysPort {
    // Redraw the whole active screen (taken under "mtx_lvgl" by the owner of the UI).
    std::function<void()> invalidate_screen;
    std::function<void(unsigned ms)> sleep_ms;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = DrmDisplaysPort;
        OSC_FILLS_NOT(invalidate_screen, "nothing to redraw on the simulated board: its display is not re-created");
        OSC_FILLS_NOT(sleep_ms, "a seam for tests: empty, the display set-up sleeps on the monotonic clock");
    }
};

class DrmDisplays final : public DisplayPlanes {
public:
    static DrmDisplays& instance();
    static DrmDisplaysPort& port();

    // Opens the panel output through the backend (the simulated one unless given).
    void init(std::unique_ptr<DrmBackend> backend = nullptr);
    void shutdown();

    // One hot-plug step (every second from the hot-plug task).
    void hdmi_hotplug();
    bool read_hdmi_status();
    bool hdmi_connected() const { return hdmi_connected_; }
    bool has_hdmi();

    void drm_wait_vblank() override;
    std::uint8_t* get_wave_buffer() override;
    std::uint8_t* get_ui_buffer() override;
    // The HDMI wave plane; the caller holds drm_mutex_hdmi() while it uses the pointer.
    std::uint8_t* get_hdmi_wave_buffer() override;
    DrmOutput* main_output() override { return main_.get(); }
    // Copies the flushed HDMI area into that output (called by the flush under "mutex_hdmi").
    void flush_hdmi_area(int x1, int y1, int x2, int y2, const std::uint32_t* rows, int stride);

    // The panel as one 1024 x 600 picture, the UI plane over the wave plane (0xAARRGGBB).
    bool compose_panel(std::vector<std::uint32_t>& out);
    // Counts the changes of the panel's planes: a UI flush, a wave frame shown. A viewer that
    // saw the picture at one count need not compose it again while the count stays.
    std::uint64_t panel_changes() const { return changes_.load(std::memory_order_acquire); }
    // The display thread has written a new frame into the wave plane.
    void wave_plane_written() override { changes_.fetch_add(1, std::memory_order_acq_rel); }
    std::mutex& wave_plane_mutex() override { return wave_plane_mtx_; }
    // The same picture as PNG.
    bool write_screenshot(const char* host_path);

private:
    std::unique_ptr<DrmBackend> backend_;
    std::unique_ptr<DrmOutput> main_;
    std::unique_ptr<DrmOutput> hdmi_;
    bool hdmi_connected_ = false;
    std::atomic<std::uint64_t> changes_{0};
    std::mutex wave_plane_mtx_;
};

// The mode-set command of an HDMI monitor of w x h.
std::string hdmi_modeset_command(unsigned w, unsigned h);

// Copies a flushed area (inclusive corners, rows of src_stride pixels) into an output's UI
// plane, clipped to its buffer: a mode smaller than the 1024 x 600 UI has a smaller buffer.
void drm_flush_area(DrmOutput& out, int x1, int y1, int x2, int y2, const std::uint32_t* src, int src_stride);

// The hot-plug task: one step every second.
void* hdmi_hotplug_task(void*);
