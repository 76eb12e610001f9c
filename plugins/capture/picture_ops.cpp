#include "plugins/capture/picture_ops.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
bool checked(const uint8_t* buf) {
    if (!buf)
        std::perror("image error!\r\n");
    return buf != nullptr;
}
} // namespace

bitmap_record* new_bitmap(int width, int height, int bpp) {
    if (width < 1 || width > 4096 || height < 1 || height > 4096 || (bpp != 16 && bpp != 24 && bpp != 32))
        return nullptr;
    const uint32_t pitch = (uint32_t)((width * bpp + 31) / 32) * 4;
    const uint32_t size = pitch * (uint32_t)height;
    auto* rec = (bitmap_record*)std::calloc(1, sizeof(bitmap_record) + size);
    if (!rec)
        return nullptr;
    rec->width = (uint32_t)width;
    rec->height = (uint32_t)height;
    rec->pitch = pitch;
    rec->size = size;
    rec->bpp = (uint16_t)bpp;
    rec->pixels = (uint8_t*)(rec + 1);
    return rec;
}

void free_bitmap(bitmap_record* bmp) { std::free(bmp); }

uint8_t max3(uint8_t a, uint8_t b, uint8_t c) { return std::max({a, b, c}); }
uint8_t avg3(uint8_t a, uint8_t b, uint8_t c) { return (uint8_t)(((unsigned)a + b + c) / 3); }
uint8_t spread3(uint8_t a, uint8_t b, uint8_t c) { return (uint8_t)(std::max({a, b, c}) - std::min({a, b, c})); }

void grey_by_max(uint8_t* buf, size_t len) {
    if (!checked(buf))
        return;
    for (size_t i = 0; i + 4 <= len; i += 4)
        buf[i] = buf[i + 1] = buf[i + 2] = max3(buf[i], buf[i + 1], buf[i + 2]);
}

void grey_by_average(uint8_t* buf, size_t len) {
    if (!checked(buf))
        return;
    for (size_t i = 0; i + 4 <= len; i += 4)
        buf[i] = buf[i + 1] = buf[i + 2] = avg3(buf[i], buf[i + 1], buf[i + 2]);
}

void weighted_level(uint8_t* buf, size_t len, int a, int b, int c) {
    if (!checked(buf))
        return;
    for (size_t i = 0; i + 4 <= len; i += 4) {
        const int v = buf[i];
        buf[i] = (uint8_t)((v * a + v * b + v * c) / 100);
    }
}

void invert_grey_pixels(uint8_t* buf, size_t len) {
    for (size_t i = 0; i + 4 <= len; i += 4) {
        const uint8_t m = max3(buf[i], buf[i + 1], buf[i + 2]);
        const int spread = std::max({m - buf[i], m - buf[i + 1], m - buf[i + 2]});
        if (spread < 20) {
            buf[i] = (uint8_t)~buf[i];
            buf[i + 1] = (uint8_t)~buf[i + 1];
            buf[i + 2] = (uint8_t)~buf[i + 2];
        }
    }
}

void invert_grey_checked(uint8_t* buf, size_t len) {
    if (checked(buf))
        invert_grey_pixels(buf, len);
}

void invert_pixels(uint8_t* buf, size_t len) {
    if (!checked(buf))
        return;
    for (size_t i = 0; i + 4 <= len; i += 4) {
        buf[i] = (uint8_t)~buf[i];
        buf[i + 1] = (uint8_t)~buf[i + 1];
        buf[i + 2] = (uint8_t)~buf[i + 2];
    }
}

void put_u16(uint16_t* p, uint16_t v) {
    if (p)
        *p = v;
}

void put_u32(uint32_t* p, uint32_t v) {
    if (p)
        *p = v;
}

void put_u32_halves(uint16_t* p, uint32_t v) {
    if (!p)
        return;
    p[0] = (uint16_t)(v & 0xFFFF);
    p[1] = (uint16_t)(v >> 16);
}

int always_true() { return 1; }
