#include "core/acquire/dpx_image_convert.h"

#include <algorithm>
#include <cmath>

void build_dpx_layer_table(const DpxPalette& palette, const DpxLayers& l, std::uint32_t table[256]) {
    std::fill(table, table + 256, 0u);
    auto valid = [](int ch) { return ch >= 0 && ch < 4; };
    switch (l.count) {
    case 1:
        if (valid(l.single))
            for (int i = 1; i < 256; ++i)
                table[i] = palette[l.single][i];
        break;
    case 2:
        for (int j = 0; j < 127; ++j) {
            if (valid(l.pair_low))
                table[1 + j] = palette[l.pair_low][2 + 2 * j];
            if (valid(l.pair_high))
                table[129 + j] = palette[l.pair_high][2 + 2 * j];
        }
        break;
    case 3:
    case 4:
        for (int m = 0; m < 4; ++m)
            for (int k = 0; k < 63; ++k)
                table[64 * m + 1 + k] = palette[m][4 + 4 * k];
        break;
    default:
        break;
    }
    table[0] = 0;
}

int dpx_byte_channel(const DpxLayers& l, std::uint8_t byte) {
    switch (l.count) {
    case 1:
        return l.single;
    case 2:
        return byte & 0x80 ? l.pair_high : l.pair_low;
    case 3:
    case 4:
        return byte >> 6;
    default:
        return -1;
    }
}

void convert_dpx_rows(const std::uint8_t* image, int rows, const std::uint32_t table[256], std::uint32_t* out,
                      int pitch, int width, const DpxLayers& layers, const DpxPassFail* pf) {
    const int n = std::min(width, kDpxColumns);
    const bool marking = pf && pf->mask && pf->channel >= 0;
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* src = image + static_cast<std::size_t>(r) * kDpxColumns;
        std::uint32_t* dst = out + static_cast<std::size_t>(r) * static_cast<std::size_t>(pitch);
        for (int x = 0; x < n; ++x)
            dst[x] = table[src[x]];
        if (width > n)
            std::fill(dst + n, dst + width, 0u);
        if (!marking)
            continue;
        for (int x = 0; x < n; ++x)
            if (src[x] && pf->mask[x] == 0 && dpx_byte_channel(layers, src[x]) == pf->channel)
                dst[x] = kPassFailViolationColour;
    }
}

void convert_xy_rows(const std::uint8_t* image, const std::uint32_t palette0[256], std::uint32_t* out) {
    for (int r = 0; r < kDpxXySize; ++r) {
        const std::uint8_t* src = image + static_cast<std::size_t>(r) * kDpxXySize;
        std::uint32_t* dst = out + static_cast<std::size_t>(kDpxXySize - 1 - r) * kDpxXySize;
        for (int x = 0; x < kDpxXySize; ++x)
            dst[x] = src[x] ? palette0[src[x]] : 0u;
    }
}

float dpx_display_gain(double sample, double insert) {
    auto xg = insert != 0 ? static_cast<float>(sample / insert) : 1.0f;
    const float whole = std::ceil(xg);
    return whole > 0 ? xg / whole : 1.0f;
}

std::uint32_t dpx_position_gap(double sample, double insert, std::int64_t src_left, std::int64_t src_right) {
    if (!(sample >= insert) || insert == 0 || src_left >= src_right)
        return 16;
    const auto o = static_cast<std::int64_t>(std::ceil(sample / insert)) * 10;
    const std::int64_t n = std::min(o, (src_right - src_left) * 10);
    return o == 0 ? 1u : static_cast<std::uint32_t>((n / 10) * 16 + n % 10);
}
