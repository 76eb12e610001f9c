#include "data/lvgl_interface/kel_img_data.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "base/console_log.h"
#include "thirdpart/lvgl/port/lv_port_picture.h"
#include "data/lvgl_interface/scale_bilinear.h"
#include "toolkit/lv_img_runs.h"

namespace {
bool side_ok(int v) { return v >= 1 && v <= kImgMaxSide; }
} // namespace

lv_img_dsc_t* kel_img_data::new_dsc(int w, int h, uint8_t cf, bool clear) {
    if (!side_ok(w) || !side_ok(h))
        return nullptr;
    auto* d = (lv_img_dsc_t*)std::calloc(1, sizeof(lv_img_dsc_t));
    if (!d)
        return nullptr;
    size_t n = (size_t)w * h * 4;
    void* px = clear ? std::calloc(1, n) : std::malloc(n);
    if (!px) {
        std::free(d);
        return nullptr;
    }
    d->header.cf = cf;
    d->header.w = (uint32_t)w;
    d->header.h = (uint32_t)h;
    d->data_size = (uint32_t)n;
    d->data = (const uint8_t*)px;
    lv_img_runs_track(d);
    return d;
}

void kel_img_data::free_dsc(lv_img_dsc_t* d) {
    if (!d)
        return;
    lv_img_runs_untrack(d);
    std::free((void*)d->data);
    std::free(d);
}

kel_img_data::kel_img_data(const char* path) {
    dsc = (lv_img_dsc_t*)std::calloc(1, sizeof(lv_img_dsc_t));
    if (dsc && (!path || !load_picture(dsc, path)))
        ERROR_PRINT("false == load_file(%s)\n", path ? path : "NULL");
    lv_img_runs_track(dsc);
}

void kel_img_data::changed() const { lv_img_runs_changed(dsc); }

uint32_t* kel_img_data::edit_pixels() {
    changed();
    return dsc ? (uint32_t*)dsc->data : nullptr;
}

void kel_img_data::set_format(uint8_t cf) {
    if (!dsc)
        return;
    dsc->header.cf = cf;
    changed();
}

kel_img_data::kel_img_data(const kel_img_data& o) {
    if (!o.valid())
        return;
    dsc = new_dsc(o.width(), o.height(), (uint8_t)o.dsc->header.cf, false);
    if (dsc)
        std::memcpy((void*)dsc->data, o.dsc->data, dsc->data_size);
}

kel_img_data::~kel_img_data() {
    free_dsc(dsc);
    free_dsc(backup);
}

kel_img_data* kel_img_data::buffer(int w, int h, const void* pixels) {
    auto* b = new kel_img_data();
    b->dsc = new_dsc(w, h, LV_IMG_CF_TRUE_COLOR, true);
    if (b->dsc && pixels)
        std::memcpy((void*)b->dsc->data, pixels, b->dsc->data_size);
    return b;
}

kel_img_data* kel_img_data::fill(int w, int h, uint32_t colour) {
    auto* b = new kel_img_data();
    b->dsc = new_dsc(w, h, LV_IMG_CF_TRUE_COLOR, false);
    if (b->dsc) {
        uint32_t* p = b->edit_pixels();
        for (size_t i = 0; i < (size_t)w * h; i++)
            p[i] = colour;
    }
    return b;
}

bool kel_img_data::set_color(uint32_t rgb) {
    if (!valid())
        return false;
    uint32_t* p = edit_pixels();
    for (size_t i = 0; i < (size_t)width() * height(); i++)
        p[i] = (p[i] & 0xFF000000u) | (rgb & 0xFFFFFF);
    return true;
}

bool kel_img_data::set_color_by_mask(const kel_img_data& mask, uint32_t rgb) {
    if (!valid() || !mask.valid() || mask.width() < width() || mask.height() < height())
        return false;
    uint32_t* p = edit_pixels();
    const uint32_t* m = mask.pixels();
    for (int y = 0; y < height(); y++)
        for (int x = 0; x < width(); x++)
            if ((m[(size_t)y * mask.width() + x] >> 24) == 0xFF) {
                uint32_t& q = p[(size_t)y * width() + x];
                q = (q & 0xFF000000u) | (rgb & 0xFFFFFF);
            }
    return true;
}

void kel_img_data::replace_pixels(uint32_t* px, int w, int h) {
    std::free((void*)dsc->data);
    dsc->data = (const uint8_t*)px;
    dsc->header.w = (uint32_t)w;
    dsc->header.h = (uint32_t)h;
    dsc->data_size = (uint32_t)((size_t)w * h * 4);
    changed();
}

int kel_img_data::stretch_width(int n) {
    if (!valid() || !side_ok(n))
        return -1;
    const int w = width(), h = height();
    auto* out = (uint32_t*)std::calloc((size_t)n * h, 4);
    if (!out)
        return -1;
    const uint32_t* in = pixels();
    for (int y = 0; y < h; y++) {
        const uint32_t* s = in + (size_t)y * w;
        uint32_t* d = out + (size_t)y * n;
        if (n == w) {
            std::memcpy(d, s, (size_t)w * 4);
        } else if (n > w) {
            const int half = w / 2;
            std::memcpy(d, s, (size_t)half * 4);
            for (int k = 0; k < n - w; k++)
                d[half + k] = s[half];
            std::memcpy(d + half + (n - w), s + half, (size_t)(w - half) * 4);
        } else {
            const int first = n / 2;
            std::memcpy(d, s, (size_t)first * 4);
            std::memcpy(d + first, s + (w - (n - first)), (size_t)(n - first) * 4);
        }
    }
    replace_pixels(out, n, h);
    return 1;
}

int kel_img_data::stretch_height(int n) {
    if (!valid() || !side_ok(n))
        return -1;
    const int w = width(), h = height();
    auto* out = (uint32_t*)std::calloc((size_t)w * n, 4);
    if (!out)
        return -1;
    const uint32_t* in = pixels();
    const size_t row = (size_t)w * 4;
    auto dst = [&](int r) { return out + (size_t)r * w; };
    auto src = [&](int r) { return in + (size_t)r * w; };
    if (n == h) {
        std::memcpy(out, in, row * h);
    } else if (n > h) {
        const int half = h / 2;
        std::memcpy(dst(0), src(0), row * half);
        for (int k = 0; k < n - h; k++)
            std::memcpy(dst(half + k), src(half), row);
        std::memcpy(dst(half + (n - h)), src(half), row * (h - half));
    } else {
        const int first = n / 2;
        std::memcpy(dst(0), src(0), row * first);
        std::memcpy(dst(first), src(h - (n - first)), row * (n - first));
    }
    replace_pixels(out, w, n);
    return 1;
}

int kel_img_data::stretch(int w, int h) {
    int r = stretch_width(w);
    if (r != 1)
        return r;
    return stretch_height(h);
}

int kel_img_data::resize(int w, int h) {
    if (!valid() || !side_ok(w) || !side_ok(h))
        return -1;
    if (need_backup) {
        backup = new_dsc(width(), height(), (uint8_t)dsc->header.cf, false);
        if (!backup)
            return -1;
        std::memcpy((void*)backup->data, dsc->data, backup->data_size);
        need_backup = 0;
    }
    auto* out = (uint32_t*)std::malloc((size_t)w * h * 4);
    if (!out)
        return -1;
    scale_bilinear((const uint32_t*)backup->data, (int)backup->header.w, (int)backup->header.h, out, w, h, w);
    replace_pixels(out, w, h);
    return 0;
}

void kel_img_data::clear() {
    if (valid())
        std::memset(edit_pixels(), 0, dsc->data_size);
}

void kel_img_data::fill_white() {
    if (valid())
        std::memset(edit_pixels(), 0xFF, dsc->data_size);
}

void kel_img_data::set_pixel(int x, int y, uint32_t colour) {
    if (valid() && x >= 0 && y >= 0 && x < width() && y < height())
        edit_pixels()[(size_t)y * width() + x] = colour;
}

void kel_img_data::fill_rect(int x1, int y1, int x2, int y2, uint32_t colour) {
    if (!valid())
        return;
    const int w = width(), h = height();
    auto in = [](int v, int n) { return v >= 0 && v < n; };
    if (!in(x1, w) || !in(x2, w) || !in(y1, h) || !in(y2, h))
        return;
    uint32_t* p = edit_pixels();
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            p[(size_t)y * w + x] = colour;
}

void kel_img_data::set_alpha(uint8_t a) {
    if (!valid())
        return;
    uint32_t* p = edit_pixels();
    for (size_t i = 0; i < (size_t)width() * height(); i++)
        p[i] = (p[i] & 0xFFFFFF) | ((uint32_t)a << 24);
}

kel_img_data* get_picture(const char* path) {
    static std::map<std::string, std::unique_ptr<kel_img_data>> cache;
    const std::string key = path ? path : "NULL";
    auto it = cache.find(key);
    if (it != cache.end() && key.find(kPictureDir) != std::string::npos)
        return it->second.get();
    auto fresh = std::make_unique<kel_img_data>(path);
    kel_img_data* p = fresh.get();
    cache[key] = std::move(fresh);
    return p;
}
