#include "ui/10_3_inch/meas/kel_stati_trend_win.h"

#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/meas/kel_stati_histogram_win.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/meas/stati_window_parts.h"

namespace {
constexpr int16_t kWidth = 500;
constexpr int16_t kHeight = 300;
constexpr int16_t kPlotW = 256;
constexpr int16_t kPlotH = 176;
constexpr int16_t kPlotX = 80;
constexpr int16_t kCoorShift = 20;
constexpr int16_t kLabelStep = 35;
constexpr int16_t kXLabel0 = 147;
constexpr int16_t kXLabelStep = 64;
constexpr uint16_t kSmallFont = 12;
constexpr const char* kXTexts[] = {"-20s", "-15s", "-10s", "-5s", "0s", " "};
} // namespace

kel_stati_trend_win::kel_stati_trend_win(kel_obj* parent) : kel_window(parent, kWindowTitleHeight, kWidth, kHeight) {
    frame_stati_window(this, &src1_label, &src2_label);

    coor = new kel_img(background, kCoorPicture);
    coor->clear_flag(LV_OBJ_FLAG_CLICKABLE);
    if (coor->obj)
        lv_obj_align(coor->obj, LV_ALIGN_CENTER, kCoorShift, 0);
    plot = new kel_stati_trend(coor, kPlotW, kPlotH);
    plot->set_pos(kPlotX, 0);
    plot->clear_flag(LV_OBJ_FLAG_CLICKABLE);
    for (int i = 0; i < kYLabels; i++) {
        y_labels[i] = new kel_label(background, kSmallFont, "---");
        place_y_label(y_labels[i], coor, static_cast<int16_t>(kLabelStep * i));
    }
    coor->update_layout();
    for (int i = 0; i < kXLabels; i++) {
        x_labels[i] = new kel_label(background, kSmallFont, kXTexts[i]);
        centre_label_at(x_labels[i], static_cast<int16_t>(kXLabel0 + kXLabelStep * i),
                        static_cast<int16_t>(coor->get_y() + coor->get_height() + 2));
    }
    unit_label = new kel_label(coor, kSmallFont, "");
    if (unit_label->obj) {
        lv_obj_set_width(unit_label->obj, 32);
        lv_obj_align(unit_label->obj, LV_ALIGN_TOP_LEFT, 26, 0);
    }
}

kel_stati_trend_win::~kel_stati_trend_win() = default;

void kel_stati_trend_win::set_format(std::uint32_t decimals, std::int32_t digits, bool integer_values) {
    format = {decimals, digits, integer_values};
}

void kel_stati_trend_win::set_points(const kel_stati_trend::point_list& points) {
    if (plot)
        plot->set_points(points);
}

void kel_stati_trend_win::add_point(float value) {
    if (plot)
        plot->add_point(value);
}

void kel_stati_trend_win::set_info(const stati_source_info& info) {
    apply_stati_info(this, info, src1_label, src2_label, unit_label);
}

void kel_stati_trend_win::redraw() {
    if (!plot)
        return;
    plot->draw();
    for (int i = 0; i < kYLabels; i++) {
        if (plot->get_points().empty())
            y_labels[i]->set_text("---");
        else
            y_labels[i]->set_text(
                stati_axis_text(static_cast<double>(plot->max) - static_cast<double>(plot->span) / 5.0 * i, format, false)
                    .c_str());
        place_y_label(y_labels[i], coor, static_cast<int16_t>(kLabelStep * i));
    }
}
