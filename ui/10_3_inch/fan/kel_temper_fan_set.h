#pragma once
// Tuning window for the fan controller: the temperature curve against the target line and
// the controller's constants, editable while it runs.
#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "widgets/kel_window.h"
#include "toolkit/lvgl.h"
#include "runtime_utils/hook_members.h"

struct FanSamplePort {
    // Temperature channel ch in degrees C; false when it cannot be read.
    std::function<bool(int ch, float* out)> read_temp;
    // Starts the sampling loop; a new thread unless a test steps it by hand.
    std::function<void(std::function<void()>)> spawn;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = FanSamplePort;
        OSC_FILLS_NOT(read_temp, "a seam for tests: empty, the fan window reads the temperature sensor");
        OSC_FILLS_NOT(spawn, "a seam for tests: empty, the sampling loop runs on a thread of its own");
    }
};

class kel_temper_fan_set : public kel_window {
public:
    enum Box { TarTemper, CurrOut, Kp, Ki, Kd, Loc, Ch12, Ch34, Adc1, Adc3, BoxCount };
    static constexpr int kChartW = 720;
    static constexpr int kChartH = 400;

    // Brings an open tuning window forward, or builds the first one.
    static kel_temper_fan_set* open();
    static FanSamplePort& port();
    // One sampling cycle: reads the sensors, adds a point to every open window, redraws them.
    static void sample_once();
    static void trigger_line_hid_thread1();
    static std::vector<kel_temper_fan_set*> open_windows();
    static void reset_for_test();

    ~kel_temper_fan_set() override;
    void on_close() override;

    void draw_once(const std::array<float, 5>& temps);
    // Edits a box as the user would; false for a read-only box or text that is not a number.
    bool enter_box(Box b, const std::string& text);
    std::string box_text(Box b) const;
    const std::vector<lv_point_t>& get_points() const { return points; }
    int target_line_y() const { return target_pts[0].y; }
    lv_obj_t* get_chart() const { return chart; }

private:
    kel_temper_fan_set();
    void move_target_line();
    void on_box_edited(kas_event_t* e);
    void forget();

    lv_obj_t* chart = nullptr;
    lv_obj_t* curve = nullptr;
    lv_obj_t* target = nullptr;
    lv_point_t target_pts[2] = {};
    lv_point_t grid_pts[3][2] = {};
    std::array<lv_obj_t*, BoxCount> boxes{};
    std::vector<lv_point_t> points;
    std::vector<lv_point_t> drawn;
};
