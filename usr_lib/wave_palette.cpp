#include "usr_lib/wave_palette.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {
constexpr uint32_t kMultiplier[kPaletteChannels] = {0x010100, 0x000101, 0x000100, 0x010001};

wave_palette_t tables[2] = {};
std::atomic<int> published{0};
std::mutex build_mtx;
std::atomic<channel_mask_fn> mask_hook{nullptr};

double hue_to_rgb(double p, double q, double t) {
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (6 * t < 1)
        return p + (q - p) * 6 * t;
    if (2 * t < 1)
        return q;
    if (3 * t < 2)
        return p + (q - p) * (2.0 / 3.0 - t) * 6;
    return p;
}
} // namespace

uint32_t hsl_to_rgb(double hue, double sat, double light, double factor) {
    const double h = hue / 255.0, s = sat / 255.0, l = light / 255.0;
    double c[3];
    if (s == 0) {
        c[0] = c[1] = c[2] = l;
    } else {
        const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
        const double p = 2 * l - q;
        c[0] = hue_to_rgb(p, q, h + 1.0 / 3.0);
        c[1] = hue_to_rgb(p, q, h);
        c[2] = hue_to_rgb(p, q, h - 1.0 / 3.0);
    }
    uint32_t out = 0;
    for (int i = 0; i < 3; i++) {
        const uint8_t v = (uint8_t)(int)(c[i] * 255);
        const uint8_t scaled = (uint8_t)(int)(v * factor);
        out = (out << 8) | scaled;
    }
    return out;
}

void build_gradient_palette(uint32_t* out, int intensity, bool invert) {
    const double c = 80.0 / 255 + 175.0 / 255 * std::cbrt(intensity / 100.0);
    for (int i = 1; i < kPaletteLevels; i++) {
        const double base = invert ? i / 256.0 : (255 - i) / 256.0;
        const double t = invert ? base : base * base * base;
        const double h = t * 256 * 170 / 255;
        out[i] = hsl_to_rgb(h, 255, 127.5, c);
    }
}

const wave_palette_t* build_wave_palette(int intensity, bool colour_grade, bool invert, bool keep_all) {
    // An intensity outside 0..100 would take the logarithm of zero or less.
    if (intensity < 0)
        intensity = 0;
    if (intensity > 100)
        intensity = 100;
    std::lock_guard<std::mutex> l(build_mtx);
    const int next = 1 - published.load();
    wave_palette_t& t = tables[next];
    std::memset(t, 0, sizeof t);
    if (colour_grade) {
        build_gradient_palette(t[0], intensity, invert);
        t[0][0] = 0;
        for (int ch = 1; ch < kPaletteChannels; ch++)
            std::memcpy(t[ch], t[0], sizeof t[0]);
    } else {
        const int f = intensity * 150 / 100 + 40;
        const double e = std::log(f / 255.0) / std::log((200 - f) / 255.0);
        const double k = 1 - (100 - intensity) / 1000.0;
        for (int i = 1; i < kPaletteLevels; i++) {
            const uint32_t v = (uint32_t)(int)(175 * std::pow(i / 255.0 * k, e) + 80) & 0xFF;
            t[0][invert ? 256 - i : i] = v;
        }
        t[0][0] = 0;
        for (int ch = kPaletteChannels - 1; ch >= 0; ch--)
            for (int j = 0; j < kPaletteLevels; j++)
                t[ch][j] = kMultiplier[ch] * t[0][j];
        if (!keep_all) {
            const uint32_t mask = channel_open_mask();
            for (int ch = 0; ch < kPaletteChannels; ch++)
                if (!(mask & (1u << ch)))
                    std::memset(t[ch], 0, sizeof t[ch]);
        }
    }
    published.store(next);
    return &tables[next];
}

const wave_palette_t* current_wave_palette() { return &tables[published.load()]; }

uint32_t get_palette_entry(short channel) {
    if (channel < 0 || channel >= kPaletteChannels)
        return 0;
    return (*current_wave_palette())[channel][128];
}

int get_palette_size() { return (int)sizeof(wave_palette_t); }

void set_channel_open_mask_hook(channel_mask_fn fn) { mask_hook.store(fn); }

uint32_t channel_open_mask() {
    channel_mask_fn fn = mask_hook.load();
    return fn ? fn() : 0xfffff;
}
