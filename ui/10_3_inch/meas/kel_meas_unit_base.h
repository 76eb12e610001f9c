#pragma once
// The common base of the result tiles (measurement, counter and voltmeter): background, header
// (name, two sources, delete button), value row, four statistics rows, count row and the two
// statistics miniatures, of which at most one is visible. It shows a copy of one statistics
// record, switches between the plain and the statistics look with "stati_is_on" and
// "figure_type", and turns touches into delete_handle, click_handle and value_update_handle,
// which the tiles implement. What a tile measures and its texts are the tile's own.
#include <cstdint>
#include <memory>
#include <string>

#include "base/MeasStatistics.h"
#include "data/lvgl_interface/kel_img.h"

class kel_label;
class kel_stati_histogram;
class kel_stati_trend;

inline constexpr const char* kMeasUnitBgPicture =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/measure/measure_unit_bg.png";
inline constexpr const char* kStatiUnitBgPicture =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/measure/statiscs_unit_bg.png";
inline constexpr const char* kMeasDeletePicture =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/measure/custom_meas_del.png";

class kel_meas_unit_base : public kel_img {
public:
    explicit kel_meas_unit_base(kel_obj* parent);
    ~kel_meas_unit_base() override;

    // The delete button was clicked.
    virtual void delete_handle() {}
    // The tile was clicked.
    virtual void click_handle() {}
    // A statistics setting changed ("stati_max_count", "stati_unlimit", "stati_is_on").
    virtual void value_update_handle() {}

    // A deep copy of the record; the number format follows it.
    void set_statistics(const osc::MeasStatistics& record);
    const osc::MeasStatistics& get_statistics() const { return *statistics; }
    // The statistics rows with `unit` after every value; returns "stati_is_on".
    bool show_statistics(const std::string& unit);
    // Re-places the source labels after their texts changed.
    void layout_labels();
    // The plain or the statistics look, and which miniature (also the tile's update reaction).
    void apply_statistics_mode();
    void hide_statistics(bool hidden);
    bool is_trend_mode() const { return trend_mode; }

    std::int32_t decimals = 4;
    std::int32_t digits = 5;
    bool integer_values = false;
    kel_label* name_label = nullptr;
    kel_label* src1_label = nullptr;
    kel_label* src2_label = nullptr;
    kel_img* delete_btn = nullptr;
    kel_label* value_label = nullptr;
    kel_label* max_label = nullptr;
    kel_label* min_label = nullptr;
    kel_label* mean_label = nullptr;
    kel_label* sigma_label = nullptr;
    kel_label* count_label = nullptr;
    kel_stati_histogram* histogram = nullptr;
    kel_stati_trend* trend = nullptr;

private:
    void build();
    void fit_to_picture();
    void cb_delete(kas_event_t* e);
    void cb_click(kas_event_t* e);
    void cb_count_update(kas_event_t* e);
    void cb_update(kas_event_t* e);
    std::string format_value(double v, const std::string& unit) const;

    std::unique_ptr<osc::MeasStatistics> statistics;
    bool trend_mode = false;
};
