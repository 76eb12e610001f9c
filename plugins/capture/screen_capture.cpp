#include "plugins/capture/screen_capture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include "board/api/DisplayPlanes.h"
#include "platform/drm/DrmBackend.h"
#include "base/global_mutexes.h"
#include "usr_lib/draw/kel_draw_font_manager.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "thirdpart/lvgl/port/lv_port_picture.h"
#include "platform/local_time.h"
#include "platform/mono_clock.h"
#include "base/named_lock.h"
#include "runtime_utils/pixel_blend.h"
#include "core/utils/system_info_control.h"
#include "platform/system_printf.h"
#include "usr_lib/draw/txt_painter.h"

namespace {

constexpr int kWavePlanePitch = 4032; // rows of the waveform plane's scan-out buffer
constexpr int kHeaderFontSize = 35;
constexpr int kPainterFontSize = 16;

const uint8_t* wave_scanout();

// The frame on the panel's wave plane, copied under the plane's mutex (none before the panel
// is open).
bool panel_wave_frame(uint32_t* frame) {
    const uint8_t* wave = wave_scanout();
    if (!wave)
        return false;
    std::lock_guard<std::mutex> l(display_planes().wave_plane_mutex());
    for (int y = 0; y < kWaveWinH; y++)
        std::memcpy(frame + (size_t)y * kWaveWinW, wave + (size_t)y * kWavePlanePitch, (size_t)kWaveWinW * 4);
    return true;
}
// The model name of the product identity ("" before it exists).
std::string identity_model_name() {
    const system_info_control* info = get_system_info_control();
    return info ? std::string(info->get_model_name()) : std::string();
}

capture_wave_frame_fn& wave_frame_source() {
    static capture_wave_frame_fn fn = panel_wave_frame;
    return fn;
}
capture_model_name_fn& model_name_source() {
    static capture_model_name_fn fn = identity_model_name;
    return fn;
}

struct BitmapFree {
    void operator()(bitmap_record* b) const { free_bitmap(b); }
};
using Bitmap = std::unique_ptr<bitmap_record, BitmapFree>;

// The panel's current scan-out buffers, or null when the display has none (or one too small
// to hold a screen).
const uint8_t* ui_scanout(uint32_t* pitch) {
    DrmOutput* out = display_planes().main_output();
    uint8_t* p = display_planes().get_ui_buffer();
    if (!out || !p || out->ui.pitch < (uint32_t)kScreenW * 4 || out->ui.size < (uint64_t)out->ui.pitch * kScreenH)
        return nullptr;
    *pitch = out->ui.pitch;
    return p;
}

const uint8_t* wave_scanout() {
    DrmOutput* out = display_planes().main_output();
    uint8_t* p = display_planes().get_wave_buffer();
    if (!out || !p || out->wave.size < (uint64_t)kWavePlanePitch * kWaveWinH)
        return nullptr;
    return p;
}

void apply_colour(uint8_t* px, size_t len, int colour_mode, int invert) {
    if (colour_mode == CAPTURE_GREY || colour_mode == CAPTURE_GREY_INK_SAVING)
        grey_by_max(px, len);
    if (colour_mode == CAPTURE_INK_SAVING || colour_mode == CAPTURE_GREY_INK_SAVING)
        invert_grey_pixels(px, len);
    if (invert)
        invert_pixels(px, len);
}

void put_le(uint8_t* p, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}

std::wstring widen(const std::string& s) {
    std::wstring w;
    for (unsigned char c : s)
        w.push_back((wchar_t)c);
    return w;
}

std::mutex& header_mutex() {
    static std::mutex m;
    return m;
}

} // namespace

void set_capture_wave_frame_source(capture_wave_frame_fn fn) { wave_frame_source() = fn ? fn : panel_wave_frame; }
void set_capture_model_name_source(capture_model_name_fn fn) { model_name_source() = fn ? fn : identity_model_name; }

namespace {

// One screen row into out: the frame row copied, and over [x0, x0 + n) the waveform row shown
// through it by each frame pixel's alpha (the frame pixel's alpha kept). The row overlay is
// the one-pixel constant-alpha blend with the frame pixel's alpha, eight pixels at a time.
void blend_row(const uint8_t* frame_row, const uint8_t* wave_row, uint8_t* out, int width, int x0, int n) {
    std::memcpy(out, frame_row, (size_t)width * 4);
    if (wave_row && n > 0)
        blend_overlay32_top_alpha(wave_row, frame_row + (size_t)x0 * 4, out + (size_t)x0 * 4, (uint32_t)n);
}

} // namespace

int blend_wave_window(const bitmap_record* window, const bitmap_record* frame, uint8_t* out, int x0, int y0) {
    if (!window || !frame || !out)
        return 0;
    const int ww = (int)window->width, wh = (int)window->height;
    const int fw = (int)frame->width;
    // The part of the window inside the frame (its pixels beyond the frame's edge stay unused).
    const int left = std::max(0, -x0), right = std::min(ww, fw - x0);
    for (int y = 0; y < (int)frame->height; y++) {
        const bool in_rows = y >= y0 && y < y0 + wh;
        const uint8_t* wave = in_rows && left < right ? window->pixels + (size_t)(y - y0) * ww * 4 + (size_t)left * 4
                                                      : nullptr;
        blend_row(frame->pixels + (size_t)y * frame->pitch, wave, out + (size_t)y * fw * 4, fw, x0 + left,
                  right - left);
    }
    return (int)frame->height;
}

int compose_screen(uint8_t* out) {
    if (!out)
        return 0;
    uint32_t ui_pitch = 0;
    const uint8_t* ui = ui_scanout(&ui_pitch);
    const uint8_t* wave = wave_scanout();
    if (!ui || !wave)
        return 0;
    // The UI thread flushes its drawing into the UI plane under "mtx_lvgl", and the display
    // thread copies each frame into the wave plane under the plane's mutex: the picture is
    // taken under both, so that it never shows half of a flush or of a frame.
    named_lock lk(mtx_lvgl, "mtx_lvgl", "compose_screen");
    std::lock_guard<std::mutex> wave_lock(display_planes().wave_plane_mutex());
    // Straight from the scan-out buffers into out, row by row.
    for (int y = 0; y < kScreenH; y++) {
        const bool in_rows = y >= kWaveWinY && y < kWaveWinY + kWaveWinH;
        blend_row(ui + (size_t)y * ui_pitch, in_rows ? wave + (size_t)(y - kWaveWinY) * kWavePlanePitch : nullptr,
                  out + (size_t)y * kScreenW * 4, kScreenW, kWaveWinX, kWaveWinW);
    }
    return 1;
}

void make_capture_header_into(uint8_t* out) {
    if (!out)
        return;
    std::memset(out, 0, kCaptureHeaderBytes);
    std::time_t t = osc::wall_time();
    std::tm tm{};
    osc::local_time(t, &tm);
    char when[64];
    std::snprintf(when, sizeof when, "%d-%02d-%02d-%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    const std::wstring name = widen(model_name_source()());
    const std::wstring time_text = widen(when);
    auto* px = reinterpret_cast<uint32_t*>(out);
    // The painter's font size is shared: the strip is painted at its own size and the
    // painter's usual size is given back before anyone else paints through this path.
    std::lock_guard<std::mutex> g(header_mutex());
    auto& font = kel_draw_font_manager::instance();
    {
        // Fonts are made by the label font cache, which lives under "mtx_lvgl".
        named_lock ui(mtx_lvgl, "mtx_lvgl", "make_capture_header");
        font.set_size(kHeaderFontSize);
    }
    const painter_rect name_rect{100, 0, 699, kCaptureHeaderH - 1};
    const painter_rect time_rect{700, 0, kScreenW - 1, kCaptureHeaderH - 1};
    constexpr uint32_t kVCentre = 4;
    if (font.font) {
        TxtPainterRect_1(px, kScreenW, kCaptureHeaderH, &name_rect, kVCentre, name.c_str(), 0xFFFFFFFF, 0);
        TxtPainterRect_1(px, kScreenW, kCaptureHeaderH, &time_rect, kVCentre, time_text.c_str(), 0xFFFFFFFF, 0);
    }
    named_lock ui(mtx_lvgl, "mtx_lvgl", "make_capture_header");
    font.set_size(kPainterFontSize);
}

const uint8_t* make_capture_header() {
    static uint8_t strip[kCaptureHeaderBytes];
    make_capture_header_into(strip);
    return strip;
}

int save_screen_image(const char* path, int format, int colour_mode, int header, int invert) {
    int result = -1;
    const int height = header ? kScreenH + kCaptureHeaderH : kScreenH;
    const size_t bytes = (size_t)kScreenW * (kScreenH + kCaptureHeaderH) * 4;
    std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[bytes]());
    if (buf && path && format >= CAPTURE_PNG && format <= CAPTURE_JPEG) {
        uint8_t* screen = buf.get();
        if (header) {
            make_capture_header_into(buf.get());
            apply_colour(buf.get(), kCaptureHeaderBytes, colour_mode, invert);
            screen += kCaptureHeaderBytes;
        }
        // Without a composed screen there is nothing true to write.
        if (compose_screen(screen)) {
            apply_colour(screen, kScreenBytes, colour_mode, invert);
            if (format == CAPTURE_PNG)
                result = save_png_file(kScreenW, height, buf.get(), path);
            else if (format == CAPTURE_BMP)
                result = save_bmp_file(kScreenW, height, 24, buf.get(), path);
            else
                result = save_jpeg_file(kScreenW, height, buf.get(), path);
        }
    }
    system_printf("sync");
    return result;
}

int capture_screen_rgb24(uint8_t* out, size_t size) {
    if (!out || size < kScreenRgb24Bytes)
        return 0;
    // A buffer per capturing thread (remote commands, the web picture server).
    thread_local std::vector<uint32_t> wave((size_t)kWaveWinW * kWaveWinH);
    if (!wave_frame_source()(wave.data()))
        return 0;
    // The UI flush writes the shadow frame under "mtx_lvgl".
    named_lock lk(mtx_lvgl, "mtx_lvgl", "capture_screen_rgb24");
    const uint32_t* ui = ui_shadow_pixels();
    if (!ui)
        return 0;
    const int rc = compose_frame24(reinterpret_cast<const uint8_t*>(wave.data()), kWaveWinX, kWaveWinY, kWaveWinW,
                                   kWaveWinH, reinterpret_cast<const uint8_t*>(ui), out, kScreenW, kScreenH);
    return rc >= 0 ? 1 : 0;
}

bool write_bmp_strip(uint8_t** cursor, uint32_t* counter, size_t capacity) {
    if (!cursor || !*cursor || !counter || capacity < kBmpStripBytes + 2)
        return false;
    std::unique_ptr<uint8_t[]> screen(new (std::nothrow) uint8_t[kScreenBytes]);
    if (!screen || !compose_screen(screen.get()))
        return false;
    uint8_t* p = *cursor;
    std::memset(p, 0, 54);
    p[0] = 'B';
    p[1] = 'M';
    put_le(p + 2, (uint32_t)kBmpStripBytes, 4);
    put_le(p + 10, 54, 4);
    put_le(p + 14, 40, 4);
    put_le(p + 18, kScreenW, 4);
    put_le(p + 22, (uint32_t)-60, 4); // rows top-down
    put_le(p + 26, 1, 2);
    put_le(p + 28, 24, 2);
    put_le(p + 34, (uint32_t)(kBmpStripBytes - 54), 4);
    uint8_t* d = p + 54;
    for (size_t i = 0; i < (size_t)kScreenW * 60; i++) {
        d[i * 3] = screen[i * 4];
        d[i * 3 + 1] = screen[i * 4 + 1];
        d[i * 3 + 2] = screen[i * 4 + 2];
    }
    p += kBmpStripBytes;
    *counter += (uint32_t)kBmpStripBytes;
    p[0] = 0x0D;
    p[1] = 0x0A;
    *cursor = p + 2;
    *counter += 2;
    return true;
}
