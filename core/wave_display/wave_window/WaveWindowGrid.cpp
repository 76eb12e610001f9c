// The graticule: eight divisions each way (square ones in the XY view), minor ticks along
// the borders, major ticks at every division, then by grid type the dotted grid and the
// centre cross, and the frame.
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "core/wave_display/wave_window/wave_views.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDefaultGridType = 0;
constexpr int kDefaultGridBrightness = 50;

int grid_type() {
    const DisplaySettingsLinks& d = wave_display_hooks().display;
    return d.grid_type ? d.grid_type() : kDefaultGridType;
}

int grid_brightness() {
    const DisplaySettingsLinks& d = wave_display_hooks().display;
    return d.grid_brightness ? d.grid_brightness() : kDefaultGridBrightness;
}

// ceil() of a ratio that is a whole number up to rounding (width / (width / 8)).
int ceil_ratio(double v) {
    return int(std::ceil(v - 1e-9));
}

} // namespace

void WaveWindow::draw_grid(const WaveRect& r) {
    const int brightness = std::clamp(grid_brightness(), 0, 100);
    // A rectangle without area (a zoom layer of a very low window) has no divisions, and
    // its steps would be zero.
    if (brightness == 0 || r.width <= 0 || r.height <= 0)
        return;
    const std::uint32_t g = std::uint32_t(brightness * 255 / 100);
    const std::uint32_t c = g << 16 | g << 8 | g;
    const int type = grid_type();

    float fx = float(r.width) / 8.0f, fy = float(r.height) / 8.0f;
    if (xy_)
        fx = fy = std::min(fx, fy);
    const int nx = ceil_ratio(ceil_ratio(r.width / double(fx)) / 2.0);
    const int ny = ceil_ratio(ceil_ratio(r.height / double(fy)) / 2.0);
    const int x = r.x, y = r.y;
    const int cx = x + r.width / 2, cy = y + r.height / 2;
    const int R = x + r.width, B = y + r.height;
    const float sx = fx / 5.0f, sy = fy / 5.0f;

    // 1. Minor ticks along the borders.
    for (int row : {y + 1, y + 2, B - 2, B - 3}) {
        ::draw_hline(cx, x, row, c, sx);
        ::draw_hline(cx, R, row, c, sx);
    }
    for (int col : {x + 1, x + 2, R - 2, R - 3}) {
        ::draw_vline(cy, y, col, c, sy);
        ::draw_vline(cy, B, col, c, sy);
    }

    // Rows and columns of the divisions inside the rectangle.
    std::vector<int> rows, cols;
    for (int i = 0; i < ny; ++i)
        for (int v : {cy - int(std::floor(i * fy)), cy + int(std::floor(i * fy))})
            if (v >= y && v <= B && std::find(rows.begin(), rows.end(), v) == rows.end())
                rows.push_back(v);
    for (int i = 0; i < nx; ++i)
        for (int v : {cx - int(std::floor(i * fx)), cx + int(std::floor(i * fx))})
            if (v >= x && v <= R && std::find(cols.begin(), cols.end(), v) == cols.end())
                cols.push_back(v);

    // 2. Major ticks.
    for (int row : rows) {
        ::draw_hline(x, x + 5, row, c, 1.0f);
        ::draw_hline(R - 5, R, row, c, 1.0f);
    }
    for (int col : cols) {
        ::draw_vline(y, y + 5, col, c, 1.0f);
        ::draw_vline(B - 5, B, col, c, 1.0f);
    }

    // 3. Dotted grid.
    if (type == 0 || type == 1) {
        for (int row : rows) {
            ::draw_hline(cx, x, row, c, sx);
            ::draw_hline(cx, R, row, c, sx);
        }
        for (int col : cols) {
            ::draw_vline(cy, y, col, c, sy);
            ::draw_vline(cy, B, col, c, sy);
        }
    }

    // 4. Centre cross.
    if (type == 0 || type == 2) {
        ::draw_vline(cy, y, cx, c, 2.0f);
        ::draw_vline(cy, B, cx, c, 2.0f);
        for (int col : {cx - 1, cx + 1}) {
            ::draw_vline(cy, y, col, c, sy);
            ::draw_vline(cy, B, col, c, sy);
        }
        ::draw_hline(cx, x, cy, c, 2.0f);
        ::draw_hline(cx, R, cy, c, 2.0f);
        for (int row : {cy - 1, cy + 1}) {
            ::draw_hline(cx, x, row, c, sx);
            ::draw_hline(cx, R, row, c, sx);
        }
    }

    // 5. Frame.
    ::draw_hline(x, R, y, c, 1.0f);
    ::draw_hline(x, R, B, c, 1.0f);
    ::draw_vline(y, B, x, c, 1.0f);
    ::draw_vline(y, B, R, c, 1.0f);
}

void WaveWindow::draw_grids() {
    const WaveDisplayHooks& h = wave_display_hooks();
    const bool zoom = h.acquisition.zoom_on && h.acquisition.zoom_on();
    if (!xy_ && zoom && analog_) {
        const int main_h = int(std::floor(height_ * 0.5)) - kZoomGap;
        const int zoom_top = int(std::floor(height_ * 0.5 + kZoomGap));
        draw_grid({x_, y_, width_, std::int16_t(main_h)});
        draw_grid({x_, std::int16_t(y_ + zoom_top), width_, std::int16_t(height_ - zoom_top)});
        return;
    }
    const bool single_fft = sources_.size() == 1 && sources_[0] >= 12 && sources_[0] <= 15;
    if (single_fft && h.fft.waterfall_on && h.fft.waterfall_on(sources_[0])) {
        const WaveLayer* l = layers_.empty() ? nullptr : layers_[0].get();
        const WaveRect lr = l ? l->rect() : rect();
        draw_grid({lr.x, std::int16_t(lr.y + lr.height / 2), lr.width, std::int16_t(lr.height / 2)});
        draw_fft_labels(*this);
        return;
    }
    draw_grid(rect());
    if (single_fft)
        draw_fft_labels(*this);
}
