#include "ui/10_3_inch/meas/kel_stati_histogram_win.h"

#include <cstdio>

#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/meas/kel_stati_histogram.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/meas/stati_window_parts.h"

namespace {
constexpr int16_t kWidth = 500;
constexpr int16_t kHeight = 300;
constexpr int16_t kPlotW = 320;
constexpr int16_t kPlotH = 175;
constexpr int16_t kPlotX = 47;
constexpr int16_t kLabelStep = 35;
constexpr int16_t kXLabel0 = 127;   // window x of x label 0 (plot pixel 32)
constexpr int16_t kXLabelStep = 64;
constexpr uint16_t kSmallFont = 12;
} // namespace

kel_stati_histogram_win::kel_stati_histogram_win(kel_obj* parent) : kel_window(parent, kWindowTitleHeight, kWidth, kHeight) {
    frame_stati_window(this, &src1_label, &src2_label);

    coor = new kel_img(background, kCoorPicture);
    coor->clear_flag(LV_OBJ_FLAG_CLICKABLE);
    coor->center();
    plot = new kel_stati_histogram(coor, kPlotW, kPlotH);
    plot->set_pos(kPlotX, 0);
    plot->clear_flag(LV_OBJ_FLAG_CLICKABLE);
    for (int i = 0; i < kYLabels; i++)
        y_labels[i] = new kel_label(background, kSmallFont, "---");
    for (int i = 0; i < kXLabels; i++)
        x_labels[i] = new kel_label(background, kSmallFont, "---");
    unit_label = new kel_label(coor, kSmallFont, "");
    if (unit_label->obj) {
        lv_obj_set_width(unit_label->obj, 32);
        lv_obj_set_style_text_align(unit_label->obj, LV_TEXT_ALIGN_CENTER, 0);
        lv_obj_align(unit_label->obj, LV_ALIGN_BOTTOM_RIGHT, 0, -26);
    }
    for (int i = 0; i < kYLabels; i++)
        place_y_label(y_labels[i], coor, static_cast<int16_t>(kLabelStep * i));
    for (int i = 0; i < kXLabels; i++)
        centre_x_label(i);
}

kel_stati_histogram_win::~kel_stati_histogram_win() = default;

void kel_stati_histogram_win::centre_x_label(int i) {
    coor->update_layout();
    centre_label_at(x_labels[i], static_cast<int16_t>(kXLabel0 + kXLabelStep * i),
                    static_cast<int16_t>(coor->get_y() + coor->get_height() + 2));
}

void kel_stati_histogram_win::set_format(std::uint32_t decimals, std::int32_t digits, bool integer_values) {
    format = {decimals, digits, integer_values};
}

void kel_stati_histogram_win::set_bins(const std::map<float, std::uint32_t>& bins) {
    if (plot)
        plot->set_bins(bins);
}

void kel_stati_histogram_win::set_info(const stati_source_info& info) {
    apply_stati_info(this, info, src1_label, src2_label, unit_label);
}

void kel_stati_histogram_win::redraw() {
    if (!plot)
        return;
    plot->draw();
    if (plot->get_bins().empty() || plot->total <= 0) {
        for (int i = 0; i < kYLabels; i++) {
            y_labels[i]->set_text("---");
            place_y_label(y_labels[i], coor, static_cast<int16_t>(kLabelStep * i));
        }
        for (int i = 0; i < kXLabels; i++) {
            x_labels[i]->set_text("---");
            centre_x_label(i);
        }
        return;
    }
    for (int i = 0; i < kYLabels; i++) {
        char text[24];
        std::snprintf(text, sizeof text, "%.1f%%", plot->scale / plot->total * (5 - i) / 5.0 * 100.0);
        y_labels[i]->set_text(text);
        place_y_label(y_labels[i], coor, static_cast<int16_t>(kLabelStep * i));
    }
    for (int i = 0; i < kXLabels; i++) {
        const double v = plot->left + (64.0 * i + 32.0) * plot->span / plot->width();
        x_labels[i]->set_text(stati_axis_text(v, format, true).c_str());
        centre_x_label(i);
    }
}
