#include "core/wave_display/MeasIndicator.h"

#include "core/logic_analyzer/LaLayers.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "core/measure/meas_engine.h"
#include "meas_lib/meas_lib.h"
#include "base/named_lock.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

MeasIndicator* g_indicator = nullptr;

// Window height that keeps the lines in the main (upper) half while the zoom view shows.
std::int16_t zoom_height(std::int16_t h) {
    return static_cast<std::int16_t>(std::floor(h * 0.5) - 15);
}

} // namespace

MeasIndicator* MeasIndicator::create() {
    if (!g_indicator)
        g_indicator = new MeasIndicator();  // drawn into until the process ends
    return g_indicator;
}

MeasIndicator* MeasIndicator::instance() { return g_indicator; }

void MeasIndicator::reset() {
    item_.store(kNoItem);
    trend_.store(kNoItem);
    set_windows(nullptr, nullptr);
}

void MeasIndicator::set_item(const MeasIndicatorItem& item) { item_.store(pack(item)); }

void MeasIndicator::set_trend_item(int slot, const MeasIndicatorItem& item) {
    if (slot == kTrendSlot)
        trend_.store(pack(item));
}

void MeasIndicator::set_window_a(WaveWindow* a) {
    win_[0] = a;
    rect_[0] = a ? a->rect() : WaveRect{};
}

void MeasIndicator::set_window_b(WaveWindow* b) {
    win_[1] = b;
    rect_[1] = b ? b->rect() : WaveRect{};
}

void MeasIndicator::set_windows(WaveWindow* a, WaveWindow* b) {
    set_window_a(a);
    set_window_b(b);
}

std::uint32_t MeasIndicator::colour_of(std::uint8_t src) {
    if (is_digital(src))
        return kDigitalColour;
    return links_.colour ? links_.colour(channel_of(src)) : 0xFFFFFFu;
}

int MeasIndicator::code_to_row(const WaveRect& r, float code) {
    const float h = r.height;
    const float row = h / 2.0f - (h / 4000.0f) * (code - 2048.0f);
    const long v = std::lround(row);
    return v < 0 || v >= r.height ? -1 : static_cast<int>(v);
}

int MeasIndicator::index_to_column(const WaveRect& r, int src, std::int64_t pos, bool digital) {
    (void)digital;  // the description already follows the source's kind
    DATA_ZOOM_INFO d;
    bool record_based = true;
    double p = static_cast<double>(pos);
    if (links_.disp_info && links_.disp_info(src, &d, &record_based) && record_based && d.sample != 0)
        p = double(pos - d.FromLeft) * d.insert / d.sample + double(d.Left);
    int col = static_cast<std::int16_t>(p * r.width / 1000.0);
    int lo = 2, hi = r.width - 2;
    const WaveWindow* w = window_of(src);
    if (w && links_.gate_on && links_.gate_on()) {
        // The window's own cursor cells: the cursor control's lookups would take the window
        // locks the composition already holds.
        const int xa = w->get_cursor_x0(), xb = w->get_cursor_x1();
        const float scale = r.width / 1000.0f;
        lo = static_cast<int>(std::min(xa, xb) * scale) + 2;
        hi = static_cast<int>(std::max(xa, xb) * scale) - 2;
    }
    if (col < lo)
        col = lo;
    if (col > hi)
        col = hi;
    return col;
}

bool MeasIndicator::positions(const MeasIndicatorItem& it, float x[4], float y[4]) {
    if (links_.positions)
        return links_.positions(it, x, y);
    // The measurement thread rewrites the library's records of the last cycle under the engine
    // mutex: read them under it too.
    named_lock<std::mutex> engine(meas_engine_mutex(), kMeasEngineMutexName, "indicator_draw");
    return meas_calc_indicator(it.src1, it.src2, static_cast<int>(meas_item_type(meas_item_table[it.item])), x, y) != 0;
}

const WaveWindow* MeasIndicator::window_of(int src) const {
    const MeasIndicatorItem it = item();
    if (win_[0] && (src == it.src1 || src == trend_item().src1))
        return win_[0];
    if (win_[1] && src == it.src2)
        return win_[1];
    return win_[0] ? win_[0] : win_[1];
}

void MeasIndicator::draw() {
    const MeasIndicatorItem it = item();
    if (!(links_.meas_on && links_.meas_on()) || !(links_.indicator_switch && links_.indicator_switch()))
        return;
    if (it.item > kLastItem || it.src1 > kLastSource || it.src2 > kLastSource)
        return;
    float x[4] = {-1, -1, -1, -1};
    float y[4] = {FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX};
    if (!positions(it, x, y))
        return;
    const std::uint8_t src[2] = {it.src1, it.src2};
    const std::uint32_t colour[2] = {colour_of(it.src1), colour_of(it.src2)};
    WaveRect rect[2] = {rect_[0], rect_[1]};
    if (links_.zoom_on && links_.zoom_on())
        for (WaveRect& r : rect)
            r.height = zoom_height(r.height);

    // Positions and levels 0 and 2 belong to window A (source 1), 1 and 3 to window B.
    for (int k = 0; k < 4; ++k) {
        const int w = k & 1;
        if (!win_[w] || x[k] < 0)
            continue;
        const WaveRect& r = rect[w];
        const int col = index_to_column(r, src[w], static_cast<std::int64_t>(x[k]), is_digital(src[w]));
        if (col >= 0 && col <= r.width)
            draw_vline(r.y, r.y + r.height, r.x + col, colour[w], 1.0f);
    }
    for (int k = 0; k < 4; ++k) {
        const int w = k & 1;
        if (!win_[w] || y[k] == FLT_MAX || is_digital(src[w]))
            continue;
        const WaveRect& r = rect[w];
        const int row = code_to_row(r, y[k]);
        if (row >= 0)
            draw_hline(r.x, r.x + r.width, r.y + row, colour[w], 1.0f);
    }
}

void MeasIndicator::draw_trend(int slot) {
    if (slot != kTrendSlot || !links_.trend)
        return;
    MeasIndicatorItem it;
    std::vector<meas_cycle_entry> points;
    if (!links_.trend(&it, &points))
        return;
    set_trend_item(slot, it);
    if (it.item > kLastItem || it.src1 > kLastSource || it.src2 > kLastSource)
        return;
    WaveWindow* w = win_[0];
    if (!w || points.empty())
        return;
    const std::uint32_t colour = colour_of(it.src1);
    const WaveRect& r = rect_[0];
    float top = points.front().value, bottom = top;
    for (const meas_cycle_entry& p : points) {
        top = std::max(top, p.value);
        bottom = std::min(bottom, p.value);
    }
    // A flat curve still gets room above and below it, so it lies in the middle.
    float margin = 0;
    if (top != bottom)
        margin = (top - bottom) / 6.0f;
    else
        margin = top == 0.0f ? 4.0f : top / 10.0f * 4.0f;
    const float high = top + margin;
    const float span = high - (bottom - margin);
    const bool digital = is_digital(it.src1);
    int prev_x = 0, prev_y = 0;
    bool first = true;
    for (const meas_cycle_entry& p : points) {
        const int x1 = r.x + index_to_column(r, it.src1, p.start, digital);
        const int x2 = r.x + index_to_column(r, it.src1, p.end, digital);
        const int y = r.y + static_cast<int>(r.height * (high - p.value) / span);
        w->draw_line(x1, y, x2, y, colour, false);
        if (!first)
            w->draw_line(prev_x, prev_y, x1, y, colour, false);
        prev_x = x2;
        prev_y = y;
        first = false;
    }
}

WaveMeasureLinks meas_indicator_wave_links() {
    return {
        .sources = [](int* first, int* second) {
            *first = *second = -1;
            MeasIndicator* ind = MeasIndicator::instance();
            if (!ind)
                return;
            const MeasIndicatorItem it = ind->item();
            if (it.item > MeasIndicator::kLastItem || it.src1 > MeasIndicator::kLastSource)
                return;
            *first = MeasIndicator::channel_of(it.src1);
            if (it.src2 <= MeasIndicator::kLastSource && MeasIndicator::channel_of(it.src2) != *first)
                *second = MeasIndicator::channel_of(it.src2);
        },
        // The digital lines show in the analog windows while the logic analyzer is on.
        .enabled = [](int id) { return id == 16 && la_is_active(); },
        .draw_markers = [](WaveWindow& w, bool first, bool second) {
            MeasIndicator* ind = MeasIndicator::instance();
            if (!ind)
                return;
            const MeasIndicatorItem it = ind->item();
            // Both sources on one channel: the window shows the second as well.
            const bool same = MeasIndicator::channel_of(it.src1) == MeasIndicator::channel_of(it.src2);
            WaveWindow* a = first ? &w : nullptr;
            WaveWindow* b = (second || (same && first)) && it.src2 <= MeasIndicator::kLastSource ? &w : nullptr;
            ind->set_windows(a, b);
            ind->draw();
        },
        .draw_trend = [](WaveWindow& w, int id) {
            MeasIndicator* ind = MeasIndicator::instance();
            if (!ind)
                return;
            ind->set_windows(&w, nullptr);
            ind->draw_trend(id);
        },
    };
}

MeasIndicatorItemLink meas_indicator_item_link() {
    return {
        .set_item = [](std::uint8_t item, std::uint8_t src1, std::uint8_t src2) {
            if (MeasIndicator* ind = MeasIndicator::instance())
                ind->set_item({item, src1, src2});
        },
    };
}
