#pragma once
// The distribution of a statistics record's values as 50 red bars in a private true-colour
// picture: a 100 x 40 miniature on every result tile, 320 x 175 inside its window. The widget
// works on its own copy of the record's value-to-count map; a click opens the window (one per
// miniature), which follows every later draw until it closes.
#include <cstdint>
#include <map>
#include <string>

#include "data/lvgl_interface/kel_widget.h"
#include "ui/10_3_inch/meas/stati_source_info.h"

class kel_img;
class kel_img_data;
class kel_stati_histogram_win;

inline constexpr const char* kHistPicture = "/run/media/mmcblk0p7/oscillograph/picture_suc/measure/hist.png";
inline constexpr std::uint32_t kHistBarColour = 0xFFFF0000;

class kel_stati_histogram : public kel_widget {
public:
    using bin_map = std::map<float, std::uint32_t>;
    static constexpr std::uint16_t kBins = 50;

    kel_stati_histogram(kel_obj* parent, int16_t width, int16_t height);
    ~kel_stati_histogram() override;
    void on_delete(kas_event_t* e) override;

    // A copy of a statistics record's map (negative counts count as 0); null is ignored.
    void set_bins(const std::map<float, std::int32_t>* map);
    void set_bins(const bin_map& map) { bins = map; }
    const bin_map& get_bins() const { return bins; }
    void set_format(std::uint32_t decimals, std::int32_t digits, bool integer_values);
    void set_source_info(std::uint8_t kind, const std::string& title, std::uint8_t src1, std::uint8_t src2,
                         bool two_sources, const std::string& unit);
    const stati_format& get_format() const { return format; }
    const stati_source_info& get_source_info() const { return info; }

    // Redraws the bars from the bins; an open window follows.
    void draw();
    // Opens the window unless one is open.
    void cb_clicked(kas_event_t* e);
    kel_stati_histogram_win* get_window() const { return window; }
    // The drawn pixels (0xAARRGGBB, width x height).
    const kel_img_data* get_image() const { return image; }
    kel_img* get_picture() const { return picture; }
    int16_t width() const { return w; }
    int16_t height() const { return h; }

    double scale = 0;      // the count a full-height bar stands for
    double total = 0;      // sum of all counts
    float span = 0;        // value range across the picture
    float unit_px = 0;     // picture width / 100
    float left = 0;        // value at the left edge
    float bin_width = 0;   // value range of one bar
    std::uint16_t bin_count = kBins;

private:
    void on_window_deleted(kas_event_t* e);
    void show_image();
    void close_window();

    bin_map bins;
    int16_t w = 0, h = 0;
    kel_stati_histogram_win* window = nullptr;
    kel_img* picture = nullptr;
    kel_img_data* image = nullptr;
    stati_format format;
    stati_source_info info;
};
