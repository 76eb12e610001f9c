// The frame composition: every listed window draws into the cleared screen buffer, which then
// trades places with the write frame of the frame ring and is handed to the display thread.
#include "core/wave_display/FrameRing.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/wave_window/WaveUiQueue.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "core/wave_display/wave_window/WaveWindowList.h"
#include "core/wave_display/wave_window/wave_views.h"
#include "base/console_log.h"
#include "data/lvgl_interface/painted_text_log.h"
#include "usr_lib/wave_palette.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

constexpr std::uint32_t kPassFailMaskColour = 0x9ECCE1;
constexpr int kPassFailUpper = 18;
constexpr int kPassFailLower = 19;
constexpr std::uint32_t kFftExtraColours[3] = {0x0066CC, 0xFFF200, 0x01F801};

WaveDisplayHooks& H() {
    return wave_display_hooks();
}
WaveAcquisitionLinks& acquisition() {
    return wave_display_hooks().acquisition;
}

bool controllers_ready() {
    return !acquisition().controllers_ready || acquisition().controllers_ready();
}
bool channel_open(int id) {
    return acquisition().channel_open && acquisition().channel_open(id);
}
int current_channel() {
    return acquisition().current_channel ? acquisition().current_channel() : 0;
}

const float* display_buffer(int id, bool zoom, int* columns) {
    *columns = 0;
    return acquisition().display_buffer ? acquisition().display_buffer(id, zoom, columns) : nullptr;
}

long draw_start(int id, bool zoom) {
    return acquisition().draw_start ? acquisition().draw_start(id, zoom) : 0;
}

// The status display belongs to the UI thread: the merge only asks for a refresh, once
// until the UI has run it, so a UI that is busy for a while does not fill the queue.
std::atomic<bool> g_status_refresh_pending{false};

void post_pass_fail_refresh() {
    if (!H().pass_fail.refresh_status || g_status_refresh_pending.exchange(true))
        return;
    const bool posted = wave_ui_queue().post(
        [] {
            g_status_refresh_pending.store(false);
            refresh_pass_fail_status();
        },
        "pass_fail_refresh_status");
    if (!posted)
        g_status_refresh_pending.store(false);
}

} // namespace

std::uint32_t WaveWindow::colour_of(int id) const {
    if (acquisition().channel_colour)
        return acquisition().channel_colour(id);
    if (id >= 0 && id <= 3)
        return get_palette_entry(short(id));
    return 0xFFFFFF;
}

void WaveWindow::draw_pass_fail() {
    const WavePassFailLinks& pf = H().pass_fail;
    if (!pf.on || sources_.size() <= 1 || !pf.on())
        return;
    int n_up = 0, n_lo = 0;
    const float* upper = display_buffer(kPassFailUpper, false, &n_up);
    const float* lower = display_buffer(kPassFailLower, false, &n_lo);
    const WaveRect main = layers_[0]->rect();
    if (upper)
        line_wave(this, upper, 0, kPassFailMaskColour, n_up, main);
    if (lower)
        line_wave(this, lower, 0, kPassFailMaskColour, n_lo, main);

    const int src = pf.source ? pf.source() : -1;
    if (src < 0 || src > 15 || !channel_open(src) || !pf.columns)
        return;
    std::uint8_t* result = pf.columns();
    if (!result)
        return;
    std::memset(result, 1, kScreenWidth);
    if (pf.skip_frame && pf.skip_frame())
        return;
    int n_src = 0;
    const float* data = display_buffer(src, false, &n_src);
    if (!data || !upper || !lower)
        return;
    const int n = std::min({n_src, n_up, n_lo, kScreenWidth});
    // Only the column minimum of the source is tested, against the lower limit's minimum
    // and the upper limit's maximum.
    for (int i = 0; i < n; ++i)
        result[i] = data[i] > lower[i] && data[i] < upper[n_up + i];
}

void WaveWindow::draw_channel_trace(int id) {
    for (std::uint32_t l = 0; l < active_layers_ && l < layers_.size(); ++l) {
        const bool zoom = l == 1;
        int n = 0;
        const float* buf = display_buffer(id, zoom, &n);
        if (buf)
            line_wave(this, buf, draw_start(id, zoom), colour_of(id), n, layers_[l]->rect());
    }
}

void WaveWindow::draw_fft(int id) {
    const WaveFftLinks& fft = H().fft;
    if (!fft.source_open || !fft.source_open(id))
        return;
    WaveRect r = layers_[std::max<std::uint32_t>(active_layers_, 1) - 1]->rect();
    if (fft.waterfall_on && fft.waterfall_on(id)) {
        const WaveRect upper{r.x, r.y, r.width, std::int16_t(r.height / 2)};
        draw_fft_waterfall(*this, id, upper);
        r = {r.x, std::int16_t(r.y + r.height / 2), r.width, std::int16_t(r.height - r.height / 2)};
    }
    auto buffer = [&](int which, int* n) -> const float* {
        *n = 0;
        if (fft.buffer)
            return fft.buffer(id, which, n);
        return which == 0 ? display_buffer(id, false, n) : nullptr;
    };
    int n = 0;
    if (const float* spectrum = buffer(0, &n))
        line_wave(this, spectrum, draw_start(id, false), colour_of(id), n, r);
    const int flags = fft.extra_flags ? fft.extra_flags(id) : 0;
    for (int k = 0; k < 3; ++k) {
        if (!(flags & (2 << k)))
            continue;
        if (const float* extra = buffer(k + 1, &n))
            line_wave(this, extra, draw_start(id, false), kFftExtraColours[k], n, r);
    }
    if (fft.draw_markers)
        fft.draw_markers(*this, id);
}

void WaveWindow::draw_traces(bool sweeping) {
    const bool channels_as_traces = sweeping || (acquisition().scan_or_roll && acquisition().scan_or_roll());
    if (channels_as_traces && sweeping) {
        const DisplaySettingsLinks& d = H().display;
        const int wb = d.wave_brightness ? d.wave_brightness() : 50;
        const bool temper = d.colour_temper && d.colour_temper();
        build_wave_palette(wb, temper, false, false);
    }
    const int current = current_channel();
    bool current_listed = false;
    for (std::int16_t id : sources_) {
        if (id == 20 || id == 17)
            break;
        if (id > 15 || !channel_open(id))
            continue;
        if (id >= 4 && id <= 11) {
            int n = 0;
            if (const float* buf = display_buffer(id, false, &n))
                line_wave(this, buf, draw_start(id, false), colour_of(id), n, layers_[0]->rect());
        } else if (id >= 12) {
            draw_fft(id);
        } else if (channels_as_traces) {
            if (id == current) {
                current_listed = true;
                continue;
            }
            draw_channel_trace(id);
        }
    }
    // The current channel goes on top of the others.
    if (current_listed)
        draw_channel_trace(current);
}

void WaveWindow::draw_overlays() {
    draw_cursor_points(*this);
    draw_grids();
    if (analog_) {
        const bool zoom = active_layers_ == 2 && acquisition().zoom_on && acquisition().zoom_on();
        auto per_layer = [&](const WaveOverlay& overlay, bool zoom_layer_too) {
            if (!overlay.draw)
                return;
            overlay.draw({this, 0, layers_[0]->rect()});
            if (zoom_layer_too)
                overlay.draw({this, 1, layers_[1]->rect()});
        };
        per_layer(H().logic_analyzer, zoom);
        per_layer(H().decode_buses, active_layers_ == 2);
        per_layer(H().navigation_marks, active_layers_ == 2);
        per_layer(H().search_marks, active_layers_ == 2);
    }
    const WaveMeasureLinks& measure = H().measure;
    if (measure.sources && measure.draw_markers) {
        int ids[2] = {-1, -1};
        measure.sources(&ids[0], &ids[1]);
        bool shown[2] = {false, false};
        for (int k = 0; k < 2; ++k) {
            const int id = ids[k];
            if (id < 0)
                continue;
            const bool held = std::find(sources_.begin(), sources_.end(), id) != sources_.end();
            const bool enabled = analog_ && measure.enabled && measure.enabled(id);
            shown[k] = held || enabled;
        }
        // One call per window: both sources in one window draw their lines together.
        if (shown[0] || shown[1])
            measure.draw_markers(*this, shown[0], shown[1]);
    }
    post_pass_fail_refresh();
}

bool WaveWindow::draw_wave(bool sweeping) {
    named_lock<std::mutex> wl(mtx_, "win_mtx", "draw_wave");
    if (sources_.empty()) {
        log_warning("window src is empty\r\n");
        return false;
    }
    if (!controllers_ready()) {
        log_error("yctrl or acq is null\r\n");
        return false;
    }
    classify();
    draw_pass_fail();

    if (soa_) {
        draw_soa(*this);
        draw_grid(rect());
        return true;
    }
    if (trend_) {
        for (std::int16_t id : sources_)
            if (id == 21 && H().measure.draw_trend)
                H().measure.draw_trend(*this, id);
        draw_grid(rect());
        return true;
    }

    auto image_step = [&] {
        return get_image_buffer() && draw_image(*this);
    };
    if (xy_) {
        if (sweeping) {
            draw_xy_markers(*this);
        } else {
            if (!image_step())
                return false;
            analog_ = false;
            draw_xy_markers(*this);
        }
    } else if (analog_ && !sweeping) {
        if (!image_step())
            return false;
    }

    draw_traces(sweeping);
    draw_overlays();
    return true;
}

void wave_window_merge(bool sweeping) {
    // The UI thread holds "mtx_lvgl" while it waits for the list mutex: nothing drawn here
    // may take it.
    lock_order::ForbidScope no_ui(LockRank::lvgl, "wave_window_merge");
    WINDOW_LIST_LOCK(lk, "wave_window_merge");
    if (window_list().empty()) {
        log_warning("wave_windows_list is empty\r\n");
        return;
    }
    if (std::uint32_t* b = get_screen_buffer())
        std::memset(b, 0, sizeof(std::uint32_t) * kScreenPixels);
    painted_texts_frame_begin();
    // Let a waiting UI thread place or remove a window between clearing and drawing.
    lk.unlock();
    lk.lock();
    struct Drawing {
        ~Drawing() { window_drawn_here() = nullptr; }
    } drawing;
    for (WaveWindow* w : window_list())
        if (w) {
            window_drawn_here() = w;
            w->draw_wave(sweeping);
        }
}

namespace {

bool compose(bool sweeping, bool hand_over, bool paced, bool release_main) {
    FrameRing* ring = get_frame_ring();
    if (!ring) {
        log_error("pdisp is nullptr\r\n");
        return false;
    }
    wave_window_merge(sweeping);
    auto copy_and_hand_over = [ring, hand_over, paced] {
        {
            // A window closed on the UI thread clears the picture under the list mutex: the
            // copy takes it too, so that no frame shows a picture cleared half way.
            WINDOW_LIST_LOCK(lk, "copy_frame");
            // The composed block itself becomes the write frame, and the write frame's block
            // the next screen buffer, which the next composition clears before it draws: no
            // copy. Without windows nothing clears it, so the picture is copied as it stands
            // (cleared when the last window went).
            if (!window_list().empty()) {
                // The layout report's texts: judged in the frame as composed, before it goes.
                painted_texts_frame_composed(get_screen_buffer(), kScreenPixels);
                hand_screen_buffer_to(ring);
            }
            else if (const std::uint32_t* src = get_screen_buffer())
                std::memcpy(ring->write_buffer(), src, sizeof(std::uint32_t) * kScreenPixels);
        }
        if (hand_over && paced)
            ring->produce();
        else if (hand_over)
            ring->produce_newest();
    };
    if (release_main && acquisition().run_unlocked)
        acquisition().run_unlocked(copy_and_hand_over);
    else
        copy_and_hand_over();
    return true;
}

} // namespace

bool wave_window_disp(bool sweeping, bool hand_over, bool paced) {
    if (!compose(sweeping, hand_over, paced, true))
        return false;
    if (acquisition().frame_shown)
        acquisition().frame_shown();
    return true;
}

bool wave_window_init() {
    return compose(false, true, true, false);
}
