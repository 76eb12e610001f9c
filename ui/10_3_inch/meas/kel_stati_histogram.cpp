#include "ui/10_3_inch/meas/kel_stati_histogram.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_img_data.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/meas/kel_stati_histogram_win.h"
#include "toolkit/lvgl.h"

namespace {
constexpr std::uint32_t kOpaqueBlack = 0xFF000000;
// A bar index is the integer part of a quotient that is often a whole number computed in
// single precision (5.0 / 0.2 lands a hair below 25): this much of a bar is forgiven.
constexpr double kIndexSlack = 1e-6;
} // namespace

kel_stati_histogram::kel_stati_histogram(kel_obj* parent, int16_t width, int16_t height)
    : kel_widget(parent), w(width), h(height) {
    add_flag(LV_OBJ_FLAG_CLICKABLE);
    set_size(width, height);
    picture = new kel_img(this, kHistPicture);
    picture->stretch(width, height);
    picture->clear_flag(LV_OBJ_FLAG_CLICKABLE);
    image = kel_img_data::buffer(width, height, nullptr);
    add_event(LV_EVENT_CLICKED, this, &kel_stati_histogram::cb_clicked);
}

kel_stati_histogram::~kel_stati_histogram() {
    close_window();
    delete image;
}

void kel_stati_histogram::on_delete(kas_event_t* e) {
    close_window();
    kel_widget::on_delete(e);
}

void kel_stati_histogram::close_window() {
    if (!window)
        return;
    kel_stati_histogram_win* win = window;
    window = nullptr;
    win->close();
}

void kel_stati_histogram::set_bins(const std::map<float, std::int32_t>* map) {
    if (!map)
        return;
    bins.clear();
    for (const auto& [value, count] : *map)
        bins.emplace_hint(bins.end(), value, count > 0 ? static_cast<std::uint32_t>(count) : 0u);
}

void kel_stati_histogram::set_format(std::uint32_t decimals, std::int32_t digits, bool integer_values) {
    format = {decimals, digits, integer_values};
}

void kel_stati_histogram::set_source_info(std::uint8_t kind, const std::string& title, std::uint8_t src1,
                                          std::uint8_t src2, bool two_sources, const std::string& unit) {
    info.set(kind, title, src1, src2, two_sources, unit);
}

void kel_stati_histogram::show_image() {
    if (!picture || !image || !image->valid())
        return;
    // The picture keeps its own buffer of the same size after the first draw: copy into it.
    if (picture->data && picture->data->valid() && picture->data->width() == image->width() &&
        picture->data->height() == image->height()) {
        std::memcpy(picture->data->edit_pixels(), image->pixels(), (size_t)image->width() * image->height() * 4);
        if (picture->obj)
            lv_obj_invalidate(picture->obj);
    } else {
        picture->set_src_data(image);
    }
}

void kel_stati_histogram::draw() {
    if (image && image->valid()) {
        std::uint32_t* px = image->edit_pixels();
        std::fill(px, px + (size_t)image->width() * image->height(), kOpaqueBlack);
    }
    if (!bins.empty() && image && image->valid()) {
        const float lowest = bins.begin()->first;
        const float highest = bins.rbegin()->first;
        std::uint32_t largest = 0;
        total = 0;
        for (const auto& b : bins) {
            largest = std::max(largest, b.second);
            total += b.second;
        }
        scale = largest;
        if (scale < 0.005 * total)
            scale = 0.005 * total;
        bin_count = kBins;
        unit_px = static_cast<float>(w) / 100.0f;
        left = lowest;
        const std::size_t n = bins.size();
        if (n == 1) {
            const float e = 2.0f * std::fabs(lowest);
            span = e != 0 ? e : 1.0f;
            left = e != 0 ? lowest - e / 2 : lowest - 0.5f;
            bin_width = e != 0 ? e / 50.0f : 0.02f;
        } else {
            const float r = highest - lowest;
            span = r;
            bin_width = r / 50.0f;
            if (n <= 49) {
                bin_width = (50.0f / static_cast<float>(n)) * bin_width;
                span = 50.0f * bin_width;
                left = left - (span - r) / 2;
            }
        }
        // Bars of one position overlap, so each position shows its tallest bar: one rectangle
        // per position draws the same pixels as one per value.
        int bar_height[kBins] = {};
        for (const auto& [value, count] : bins) {
            const double pos = (static_cast<double>(value) - left) / bin_width + kIndexSlack;
            // Non-finite positions (a range beyond the float range) go to the first bar.
            int e = std::isfinite(pos) ? static_cast<int>(std::clamp(pos, 0.0, double(kBins - 1))) : 0;
            int bh = static_cast<int>(static_cast<double>(h) / scale * count);
            bh = std::max(bh, 2);
            bar_height[e] = std::max(bar_height[e], bh);
        }
        for (int e = 0; e < kBins; e++) {
            if (bar_height[e] == 0)
                continue;
            int x1 = static_cast<int>((2 * e - 1) * unit_px);
            int x2 = static_cast<int>((2 * e + 1) * unit_px) - 1;
            // A bar of height bh covers exactly bh rows, ending on the bottom row.
            int y1 = h - bar_height[e];
            int y2 = h - 1;
            x1 = std::clamp(x1, 0, w - 1);
            x2 = std::clamp(x2, 0, w - 1);
            y1 = std::clamp(y1, 0, h - 1);
            if (x2 >= x1)
                image->fill_rect(x1, y1, x2, y2, kHistBarColour);
        }
    }
    show_image();
    if (window) {
        window->set_bins(bins);
        window->redraw();
    }
}

void kel_stati_histogram::cb_clicked(kas_event_t*) {
    if (window)
        return;
    window = new kel_stati_histogram_win(gScreen());
    window->add_event(LV_EVENT_DELETE, this, &kel_stati_histogram::on_window_deleted);
    window->set_format(format.decimals, format.digits, format.integer_values);
    window->set_info(info);
    draw();
}

void kel_stati_histogram::on_window_deleted(kas_event_t*) { window = nullptr; }
