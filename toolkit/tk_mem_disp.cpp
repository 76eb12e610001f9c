#include "toolkit/tk_mem_disp.h"

#include <png.h>

#include <algorithm>
#include <cstdio>

#include "toolkit/lv_obj_pos.h"

namespace osc::toolkit {

MemDisplay::MemDisplay(lv_coord_t w, lv_coord_t h, bool two_buffers, uint32_t buf_px, bool screen_transp)
    : w_(w), h_(h), frame_((size_t)w * h) {
    lv_init();
    if (buf_px == 0)
        buf_px = (uint32_t)w * h;
    buf1_.resize(buf_px);
    if (two_buffers)
        buf2_.resize(buf_px);
    for (auto& c : frame_)
        c.full = 0;
    lv_disp_draw_buf_init(&draw_buf_, buf1_.data(), two_buffers ? buf2_.data() : nullptr, buf_px);
    lv_disp_drv_init(&drv_);
    drv_.hor_res = w;
    drv_.ver_res = h;
    drv_.draw_buf = &draw_buf_;
    drv_.flush_cb = flush_cb;
    drv_.wait_cb = wait_cb;
    drv_.screen_transp = screen_transp ? 1 : 0;
    drv_.user_data = this;
    disp_ = lv_disp_drv_register(&drv_);
}

MemDisplay::~MemDisplay() {
    if (disp_ && lv_is_initialized()) {
        for (lv_disp_t* d = lv_disp_get_next(nullptr); d; d = lv_disp_get_next(d)) {
            if (d == disp_) {
                lv_disp_remove(disp_);
                break;
            }
        }
    }
}

void MemDisplay::flush_cb(lv_disp_drv_t* drv, const lv_area_t* area, lv_color_t* px) {
    auto* self = (MemDisplay*)drv->user_data;
    int32_t w = lv_area_get_width(area);
    for (int32_t y = area->y1; y <= area->y2; y++) {
        const lv_color_t* src = px + (size_t)(y - area->y1) * w;
        std::copy(src, src + w, self->frame_.begin() + (ptrdiff_t)((size_t)y * self->w_ + area->x1));
    }
    self->flushes_.push_back({*area, px});
    if (!self->deferred_) {
        lv_disp_flush_ready(drv);
        return;
    }
    self->in_flight_.assign(px, px + (size_t)w * lv_area_get_height(area));
    self->in_flight_buf_ = px;
}

void MemDisplay::wait_cb(lv_disp_drv_t* drv) {
    auto* self = (MemDisplay*)drv->user_data;
    if (!self->deferred_ || !self->in_flight_buf_)
        return;
    // The "transfer" ends now: the buffer must still hold what was handed over.
    if (!std::equal(self->in_flight_.begin(), self->in_flight_.end(), self->in_flight_buf_,
                    [](lv_color_t a, lv_color_t b) { return a.full == b.full; }))
        self->touched_++;
    self->in_flight_buf_ = nullptr;
    lv_disp_flush_ready(drv);
}

void MemDisplay::refresh_all() {
    lv_obj_invalidate(lv_disp_get_scr_act(disp_));
    lv_area_t a = {0, 0, (lv_coord_t)(w_ - 1), (lv_coord_t)(h_ - 1)};
    _lv_inv_area(disp_, &a);
    lv_refr_now(disp_);
}

bool MemDisplay::write_png(const std::string& path) const {
    return osc::toolkit::write_png(path, frame_.data(), w_, h_);
}

bool write_png(const std::string& path, const lv_color_t* px, lv_coord_t w, lv_coord_t h) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row((size_t)w * 4);
    for (lv_coord_t y = 0; y < h; y++) {
        for (lv_coord_t x = 0; x < w; x++) {
            lv_color_t c = px[(size_t)y * w + x];
            row[(size_t)x * 4 + 0] = c.ch.red;
            row[(size_t)x * 4 + 1] = c.ch.green;
            row[(size_t)x * 4 + 2] = c.ch.blue;
            row[(size_t)x * 4 + 3] = c.ch.alpha;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0;
}

} // namespace osc::toolkit
