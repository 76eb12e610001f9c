#pragma once
// The histogram of one statistics record at 320 x 175 on the axes picture, with the share of
// all samples on the y axis, the values on the x axis, the unit and the sources in the title bar.
// Opened by a click on a tile's miniature, which feeds it at every draw.
#include <cstdint>
#include <map>

#include "widgets/kel_window.h"
#include "ui/10_3_inch/meas/stati_source_info.h"

class kel_img;
class kel_label;
class kel_stati_histogram;

inline constexpr const char* kCoorPicture = "/run/media/mmcblk0p7/oscillograph/picture_suc/measure/coor.png";

class kel_stati_histogram_win : public kel_window {
public:
    static constexpr int kYLabels = 5;
    static constexpr int kXLabels = 5;

    explicit kel_stati_histogram_win(kel_obj* parent);
    ~kel_stati_histogram_win() override;

    void set_format(std::uint32_t decimals, std::int32_t digits, bool integer_values);
    void set_bins(const std::map<float, std::uint32_t>& bins);
    void set_info(const stati_source_info& info);
    void redraw();

    kel_stati_histogram* plot = nullptr;
    kel_img* coor = nullptr;
    kel_label* y_labels[kYLabels] = {};
    kel_label* x_labels[kXLabels] = {};
    kel_label* unit_label = nullptr;
    kel_label* src1_label = nullptr;
    kel_label* src2_label = nullptr;
    stati_format format;

private:
    void centre_x_label(int i);
};
