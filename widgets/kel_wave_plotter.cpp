#include "widgets/kel_wave_plotter.h"

kel_wave_plotter::kel_wave_plotter(kel_obj* parent, int16_t w, int16_t h)
    : kel_widget(parent), width(w > 0 ? w : 1), height(h), points((size_t)(w > 0 ? w : 1)) {
    if (!obj)
        return;
    kel_obj::set_size(w, h);
    line = lv_line_create(obj);
    lv_obj_set_style_line_color(line, lv_color_hex(0xFF0000), 0);
}

void kel_wave_plotter::plot(const int16_t* samples, int sample_count, int full_scale, float phase_deg) {
    const int half = (height - 2) / 2;
    const int iscale = half > 0 ? full_scale / half : 0;
    std::vector<int> v((size_t)width, 0);
    if (samples && sample_count > 0 && iscale > 0) {
        const float scale = (float)iscale;
        const float step = (float)sample_count / width;
        for (int i = 0; i < width; i++) {
            int k = (int)(i * step + step * 0.5f);
            if (k >= sample_count)
                k = sample_count - 1;
            v[i] = (int)(samples[k] / scale);
        }
    }
    while (phase_deg < 0)
        phase_deg += 360;
    while (phase_deg > 360)
        phase_deg -= 360;
    const int shift = (int)(width * phase_deg / 360);
    for (int j = 0; j < width; j++) {
        const int d = v[(size_t)((j + shift) % width)];
        points[j] = {(lv_coord_t)j, (lv_coord_t)(height / 2 - d)};
    }
    if (line)
        lv_line_set_points(line, points.data(), (uint16_t)width);
}

void kel_wave_plotter::set_line_white() {
    if (line)
        lv_obj_set_style_line_color(line, lv_color_hex(0xFFFFFF), 0);
}
