#include "toolkit/lv_color.h"

namespace {
// Main, lighten 1..5 and darken 1..4 tones of each palette colour.
constexpr uint32_t kPalette[_LV_PALETTE_LAST][10] = {
    {0xF44336, 0xEF5350, 0xE57373, 0xEF9A9A, 0xFFCDD2, 0xFFEBEE, 0xE53935, 0xD32F2F, 0xC62828, 0xB71C1C},
    {0xE91E63, 0xEC407A, 0xF06292, 0xF48FB1, 0xF8BBD0, 0xFCE4EC, 0xD81B60, 0xC2185B, 0xAD1457, 0x880E4F},
    {0x9C27B0, 0xAB47BC, 0xBA68C8, 0xCE93D8, 0xE1BEE7, 0xF3E5F5, 0x8E24AA, 0x7B1FA2, 0x6A1B9A, 0x4A148C},
    {0x673AB7, 0x7E57C2, 0x9575CD, 0xB39DDB, 0xD1C4E9, 0xEDE7F6, 0x5E35B1, 0x512DA8, 0x4527A0, 0x311B92},
    {0x3F51B5, 0x5C6BC0, 0x7986CB, 0x9FA8DA, 0xC5CAE9, 0xE8EAF6, 0x3949AB, 0x303F9F, 0x283593, 0x1A237E},
    {0x2196F3, 0x42A5F5, 0x64B5F6, 0x90CAF9, 0xBBDEFB, 0xE3F2FD, 0x1E88E5, 0x1976D2, 0x1565C0, 0x0D47A1},
    {0x03A9F4, 0x29B6F6, 0x4FC3F7, 0x81D4FA, 0xB3E5FC, 0xE1F5FE, 0x039BE5, 0x0288D1, 0x0277BD, 0x01579B},
    {0x00BCD4, 0x26C6DA, 0x4DD0E1, 0x80DEEA, 0xB2EBF2, 0xE0F7FA, 0x00ACC1, 0x0097A7, 0x00838F, 0x006064},
    {0x009688, 0x26A69A, 0x4DB6AC, 0x80CBC4, 0xB2DFDB, 0xE0F2F1, 0x00897B, 0x00796B, 0x00695C, 0x004D40},
    {0x4CAF50, 0x66BB6A, 0x81C784, 0xA5D6A7, 0xC8E6C9, 0xE8F5E9, 0x43A047, 0x388E3C, 0x2E7D32, 0x1B5E20},
    {0x8BC34A, 0x9CCC65, 0xAED581, 0xC5E1A5, 0xDCEDC8, 0xF1F8E9, 0x7CB342, 0x689F38, 0x558B2F, 0x33691E},
    {0xCDDC39, 0xD4E157, 0xDCE775, 0xE6EE9C, 0xF0F4C3, 0xF9FBE7, 0xC0CA33, 0xAFB42B, 0x9E9D24, 0x827717},
    {0xFFEB3B, 0xFFEE58, 0xFFF176, 0xFFF59D, 0xFFF9C4, 0xFFFDE7, 0xFDD835, 0xFBC02D, 0xF9A825, 0xF57F17},
    {0xFFC107, 0xFFCA28, 0xFFD54F, 0xFFE082, 0xFFECB3, 0xFFF8E1, 0xFFB300, 0xFFA000, 0xFF8F00, 0xFF6F00},
    {0xFF9800, 0xFFA726, 0xFFB74D, 0xFFCC80, 0xFFE0B2, 0xFFF3E0, 0xFB8C00, 0xF57C00, 0xEF6C00, 0xE65100},
    {0xFF5722, 0xFF7043, 0xFF8A65, 0xFFAB91, 0xFFCCBC, 0xFBE9E7, 0xF4511E, 0xE64A19, 0xD84315, 0xBF360C},
    {0x795548, 0x8D6E63, 0xA1887F, 0xBCAAA4, 0xD7CCC8, 0xEFEBE9, 0x6D4C41, 0x5D4037, 0x4E342E, 0x3E2723},
    {0x607D8B, 0x78909C, 0x90A4AE, 0xB0BEC5, 0xCFD8DC, 0xECEFF1, 0x546E7A, 0x455A64, 0x37474F, 0x263238},
    {0x9E9E9E, 0xBDBDBD, 0xE0E0E0, 0xEEEEEE, 0xF5F5F5, 0xFAFAFA, 0x757575, 0x616161, 0x424242, 0x212121},
};
} // namespace

lv_color_t lv_palette_main(lv_palette_t p) {
    if (p >= _LV_PALETTE_LAST)
        return lv_color_black();
    return lv_color_hex(kPalette[p][0]);
}

lv_color_t lv_palette_lighten(lv_palette_t p, uint8_t lvl) {
    if (p >= _LV_PALETTE_LAST || lvl < 1 || lvl > 5)
        return lv_color_black();
    return lv_color_hex(kPalette[p][lvl]);
}

lv_color_t lv_palette_darken(lv_palette_t p, uint8_t lvl) {
    if (p >= _LV_PALETTE_LAST || lvl < 1 || lvl > 4)
        return lv_color_black();
    return lv_color_hex(kPalette[p][5 + lvl]);
}

lv_color_t lv_color_hsv_to_rgb(uint16_t h, uint8_t s, uint8_t v) {
    h = (uint16_t)(h % 360);
    uint32_t sv = (uint32_t)s * 255 / 100, vv = (uint32_t)v * 255 / 100;
    if (sv == 0)
        return lv_color_make((uint8_t)vv, (uint8_t)vv, (uint8_t)vv);
    uint32_t region = h / 60;
    uint32_t rem = (h - region * 60) * 255 / 60;
    uint8_t p = (uint8_t)((vv * (255 - sv)) / 255);
    uint8_t q = (uint8_t)((vv * (255 - (sv * rem) / 255)) / 255);
    uint8_t t = (uint8_t)((vv * (255 - (sv * (255 - rem)) / 255)) / 255);
    uint8_t V = (uint8_t)vv;
    switch (region) {
    case 0:
        return lv_color_make(V, t, p);
    case 1:
        return lv_color_make(q, V, p);
    case 2:
        return lv_color_make(p, V, t);
    case 3:
        return lv_color_make(p, q, V);
    case 4:
        return lv_color_make(t, p, V);
    default:
        return lv_color_make(V, p, q);
    }
}

lv_color_hsv_t lv_color_rgb_to_hsv(uint8_t r8, uint8_t g8, uint8_t b8) {
    int32_t r = r8, g = g8, b = b8;
    int32_t mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    int32_t mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    lv_color_hsv_t hsv;
    hsv.v = (uint8_t)((mx * 100 + 127) / 255);
    int32_t d = mx - mn;
    if (mx == 0 || d == 0) {
        hsv.h = 0;
        hsv.s = 0;
        return hsv;
    }
    hsv.s = (uint8_t)((d * 100 + mx / 2) / mx);
    int32_t h;
    if (mx == r)
        h = 60 * (g - b) / d;
    else if (mx == g)
        h = 120 + 60 * (b - r) / d;
    else
        h = 240 + 60 * (r - g) / d;
    if (h < 0)
        h += 360;
    hsv.h = (uint16_t)(h % 360);
    return hsv;
}

lv_color_hsv_t lv_color_to_hsv(lv_color_t c) {
    return lv_color_rgb_to_hsv(c.ch.red, c.ch.green, c.ch.blue);
}
