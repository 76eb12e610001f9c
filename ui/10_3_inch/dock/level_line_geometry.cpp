#include "ui/10_3_inch/dock/level_line_geometry.h"

#include "core/vertical/YControl.h"

ch_pos_place place_ch_pos_marker(int pos, int s, int half, int c, int marker_h) {
    ch_pos_place p;
    const float y = c - pos * (float)s / kLevelUnitsPerArea;
    if (y > c + half) {
        p.angle = 900;
        p.marker_y = (int16_t)(c + half - marker_h);
        p.y = (float)(c + half);
    } else if (y < c - half) {
        p.angle = -900;
        p.marker_y = (int16_t)(c - half);
        p.y = (float)(c - half);
    } else {
        p.marker_y = (int16_t)(y - marker_h / 2);
        p.y = y;
    }
    return p;
}

level_line_place place_level_line(int d, int h, int middle, int line_h, int marker_h) {
    level_line_place p;
    p.pos_y = middle + d * (h / kLevelUnitsPerArea);
    const int lo = middle - h / 2 + line_h / 2;
    const int hi = middle + h / 2 - line_h / 2;
    float y = p.pos_y;
    if (y < lo)
        y = (float)lo;
    else if (y > hi)
        y = (float)hi;
    p.line_y = (int16_t)(y - line_h / 2);
    float m = p.pos_y;
    const float top = (float)(middle - h / 2), bottom = (float)(middle + h / 2);
    if (m < top)
        m = top;
    else if (m > bottom)
        m = bottom;
    p.marker_y = (int16_t)(m - marker_h / 2);
    return p;
}

bool drag_units(int pixels, int h, float units_per_area, float* units) {
    if (h <= 0 || units_per_area <= 0.0f)
        return false;
    *units = pixels / ((float)h / units_per_area);
    return true;
}

uint32_t channel_display_rgb(int channel) {
    static const uint32_t kStandard[4] = {0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF};
    YControl* y = get_y_controller();
    YModel* m = y ? y->get_model(channel) : nullptr;
    const uint32_t c = m ? m->get_colour() & 0xFFFFFF : 0;
    if (c != 0)
        return c;
    return channel >= 0 && channel < 4 ? kStandard[channel] : 0x3399FF;
}
