#pragma once
// The trend of one statistics record at 256 x 176 on the axes picture: the value range on the
// y axis, the last 20 seconds on the x axis (64 pixels are 5 s), the unit and the sources in the
// title bar. Opened by a click on a tile's miniature, which feeds it at every draw.
#include <cstdint>

#include "ui/10_3_inch/meas/kel_stati_trend.h"
#include "widgets/kel_window.h"
#include "ui/10_3_inch/meas/stati_source_info.h"

class kel_img;
class kel_label;

class kel_stati_trend_win : public kel_window {
public:
    static constexpr int kYLabels = 5;
    static constexpr int kXLabels = 6;

    explicit kel_stati_trend_win(kel_obj* parent);
    ~kel_stati_trend_win() override;

    void set_format(std::uint32_t decimals, std::int32_t digits, bool integer_values);
    void set_points(const kel_stati_trend::point_list& points);
    void add_point(float value);
    void set_info(const stati_source_info& info);
    void redraw();

    kel_stati_trend* plot = nullptr;
    kel_img* coor = nullptr;
    kel_label* y_labels[kYLabels] = {};
    kel_label* x_labels[kXLabels] = {};
    kel_label* unit_label = nullptr;
    kel_label* src1_label = nullptr;
    kel_label* src2_label = nullptr;
    stati_format format;
};
