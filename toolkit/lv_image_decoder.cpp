// Picture sources: descriptors in memory and BMP files read through the file system.
#include "toolkit/lv_image_decoder.h"

#include <map>
#include <string>
#include <vector>

#include "toolkit/lv_fs.h"
#include "toolkit/lv_log.h"

#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {
struct Decoded {
    bool ok = false;
    int32_t w = 0, h = 0;
    std::vector<lv_color_t> px;
};

// Guarded by the toolkit lock (pictures are resolved on the UI thread).
std::map<std::string, Decoded>& cache() {
    static std::map<std::string, Decoded> c;
    return c;
}

Decoded decode_file(const char* path) {
    Decoded d;
    std::vector<uint8_t> bytes;
    if (!_lv_fs_load(path, bytes)) {
        LV_LOG_WARN("cannot open picture %s", path);
        return d;
    }
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') {
        LV_LOG_WARN("%s is not a BMP picture", path);
        return d;
    }
    int w = 0, h = 0, n = 0;
    stbi_uc* rgba = stbi_load_from_memory(bytes.data(), (int)bytes.size(), &w, &h, &n, 4);
    if (!rgba || w <= 0 || h <= 0) {
        LV_LOG_WARN("cannot decode %s", path);
        stbi_image_free(rgba);
        return d;
    }
    d.w = w;
    d.h = h;
    d.px.resize((size_t)w * h);
    for (size_t i = 0; i < d.px.size(); i++)
        d.px[i] = {{rgba[i * 4 + 2], rgba[i * 4 + 1], rgba[i * 4 + 0], rgba[i * 4 + 3]}};
    stbi_image_free(rgba);
    d.ok = true;
    return d;
}
} // namespace

bool _tk_img_view(const void* src, tk_img_view_t* out) {
    lv_img_src_t type = lv_img_src_get_type(src);
    if (type == LV_IMG_SRC_FILE) {
        auto& c = cache();
        std::string key((const char*)src);
        auto it = c.find(key);
        if (it == c.end())
            it = c.emplace(key, decode_file(key.c_str())).first;
        const Decoded& d = it->second;
        if (!d.ok)
            return false;
        *out = {d.px.data(), d.w, d.h, d.w, true};
        return true;
    }
    if (type != LV_IMG_SRC_VARIABLE)
        return false;
    if (*(const uint8_t*)src == LV_IMAGE_HEADER_MAGIC) {
        const auto* img = (const lv_image_dsc_t*)src;
        uint32_t cf = img->header.cf;
        if (cf != LV_COLOR_FORMAT_ARGB8888 && cf != LV_COLOR_FORMAT_XRGB8888) {
            LV_LOG_WARN("colour format %u is not drawn", cf);
            return false;
        }
        int32_t w = img->header.w, h = img->header.h;
        uint32_t stride = img->header.stride ? img->header.stride : (uint32_t)w * 4;
        if (w == 0 || h == 0 || !img->data || stride % 4 != 0 || stride < (uint32_t)w * 4)
            return false;
        if (img->data_size && img->data_size < stride * (uint32_t)(h - 1) + (uint32_t)w * 4)
            return false;
        *out = {(const lv_color_t*)img->data, w, h, (int32_t)(stride / 4), cf == LV_COLOR_FORMAT_ARGB8888};
        return true;
    }
    const auto* img = (const lv_img_dsc_t*)src;
    lv_img_cf_t cf = (lv_img_cf_t)img->header.cf;
    if (cf != LV_IMG_CF_TRUE_COLOR && cf != LV_IMG_CF_TRUE_COLOR_ALPHA) {
        LV_LOG_WARN("colour format %d is not drawn", cf);
        return false;
    }
    int32_t w = img->header.w, h = img->header.h;
    if (w == 0 || h == 0 || !img->data)
        return false;
    *out = {(const lv_color_t*)img->data, w, h, w, cf == LV_IMG_CF_TRUE_COLOR_ALPHA};
    return true;
}

void lv_image_cache_drop(const void* src) {
    if (!src) {
        cache().clear();
        return;
    }
    if (lv_img_src_get_type(src) == LV_IMG_SRC_FILE)
        cache().erase(std::string((const char*)src));
}
