// The picture files: PNG through libpng, BMP written by hand.
#include "tools/picture_gen/picture_files.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace pic {

bool write_png(const std::string& path, const Canvas& c) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, c.w, c.h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row((size_t)c.w * 4);
    for (int y = 0; y < c.h; y++) {
        for (int x = 0; x < c.w; x++) {
            const uint32_t p = c.px[(size_t)y * c.w + x];
            row[x * 4 + 0] = (uint8_t)(p >> 16);
            row[x * 4 + 1] = (uint8_t)(p >> 8);
            row[x * 4 + 2] = (uint8_t)p;
            row[x * 4 + 3] = (uint8_t)(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

// A 24-bit BMP (bottom-up rows padded to four bytes), the format the upgrade program reads.
bool write_bmp(const std::string& path, const Canvas& c) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const uint32_t stride = ((uint32_t)c.w * 3 + 3) & ~3u, data = stride * (uint32_t)c.h;
    uint8_t head[54] = {'B', 'M'};
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; i++)
            head[at + i] = (uint8_t)(v >> (8 * i));
    };
    put32(2, 54 + data);
    put32(10, 54);
    put32(14, 40);
    put32(18, (uint32_t)c.w);
    put32(22, (uint32_t)c.h);
    head[26] = 1;
    head[28] = 24;
    put32(34, data);
    put32(38, 2835); // 72 dpi
    put32(42, 2835);
    bool ok = std::fwrite(head, 1, sizeof head, f) == sizeof head;
    std::vector<uint8_t> row(stride, 0);
    for (int y = c.h - 1; ok && y >= 0; y--) {
        for (int x = 0; x < c.w; x++) {
            const uint32_t p = c.px[(size_t)y * c.w + x];
            row[x * 3 + 0] = (uint8_t)p;
            row[x * 3 + 1] = (uint8_t)(p >> 8);
            row[x * 3 + 2] = (uint8_t)(p >> 16);
        }
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    return std::fclose(f) == 0 && ok;
}

} // namespace pic
