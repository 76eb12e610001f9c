#include "thirdpart/lvgl/port/lv_port_disp.h"

#include <cstring>
#include <vector>

#include "base/stream_copy.h"

namespace {
constexpr uint32_t kScreenPx = (uint32_t)kUiHorRes * kUiVerRes;

lv_color_t draw_buf_1[kScreenPx];
lv_color_t draw_buf_2[kScreenPx];
lv_disp_draw_buf_t disp_buf;
lv_disp_drv_t disp_drv;

std::vector<uint32_t>& plane() {
    static std::vector<uint32_t> p(kScreenPx, 0);
    return p;
}
std::vector<uint32_t>& shadow() {
    static std::vector<uint32_t> s(kScreenPx, 0);
    return s;
}
hdmi_area_sink& hdmi() {
    static hdmi_area_sink h;
    return h;
}
} // namespace

std::mutex& mutex_hdmi() {
    static std::mutex m;
    return m;
}

const uint32_t* ui_plane_pixels() { return plane().data(); }
const uint32_t* ui_shadow_pixels() { return shadow().data(); }

void set_hdmi_sink(hdmi_area_sink sink) {
    std::lock_guard<std::mutex> l(mutex_hdmi());
    hdmi() = std::move(sink);
}

void ctrl_disp_flush(lv_disp_drv_t* drv, const lv_area_t* area, lv_color_t* pixels) {
    // Clip to the screen: nothing outside the planes is ever written.
    lv_coord_t x1 = area->x1 < 0 ? 0 : area->x1;
    lv_coord_t y1 = area->y1 < 0 ? 0 : area->y1;
    lv_coord_t x2 = area->x2 >= kUiHorRes ? kUiHorRes - 1 : area->x2;
    lv_coord_t y2 = area->y2 >= kUiVerRes ? kUiVerRes - 1 : area->y2;
    const int src_w = area->x2 - area->x1 + 1;
    if (x1 <= x2 && y1 <= y2 && src_w > 0) {
        // Each plane is written once, past the caches: the planes are read by the scan-out and
        // the screen images, not by the drawing. Full-width rows lie one after the other in
        // the draw buffer and in the planes alike: one copy for all of them.
        const size_t n = (size_t)(x2 - x1 + 1);
        const bool whole_rows = x1 == 0 && x2 == kUiHorRes - 1 && src_w == kUiHorRes && area->x1 == 0;
        for (lv_coord_t y = y1; y <= y2; y++) {
            const lv_color_t* src = pixels + (size_t)(y - area->y1) * src_w + (x1 - area->x1);
            size_t off = (size_t)y * kUiHorRes + x1;
            const size_t words = whole_rows ? n * (size_t)(y2 - y1 + 1) : n;
            osc::stream_copy_words(plane().data() + off, shadow().data() + off, &src->full, words);
            if (whole_rows)
                break;
        }
        std::lock_guard<std::mutex> l(mutex_hdmi());
        if (hdmi()) {
            lv_area_t clipped{x1, y1, x2, y2};
            hdmi()(clipped, shadow().data() + (size_t)y1 * kUiHorRes + x1, kUiHorRes);
        }
    }
    lv_disp_flush_ready(drv);
}

lv_disp_t* lv_port_disp_init() {
    lv_disp_draw_buf_init(&disp_buf, draw_buf_1, draw_buf_2, kScreenPx);
    lv_disp_drv_init(&disp_drv);
    disp_drv.hor_res = kUiHorRes;
    disp_drv.ver_res = kUiVerRes;
    disp_drv.draw_buf = &disp_buf;
    disp_drv.flush_cb = ctrl_disp_flush;
    // UI pixels carry alpha over the waveform layer below; undrawn areas stay 0.
    disp_drv.screen_transp = 1;
    return lv_disp_drv_register(&disp_drv);
}
