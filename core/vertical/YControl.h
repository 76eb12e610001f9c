#pragma once
// The vertical controller: the one place where a channel's vertical settings change on
// behalf of the panel, the touch UI, remote commands, autoset and calibration. Setters
// change the model cells and mark hardware command slots; the acquisition thread brings
// them to the hardware.
#include "usr_lib/Assistant.h"
#include "board/api/CHANNEL_HW_INFO.h"
#include "data/sys_param/DataCellIO.h"
#include "core/vertical/YModel.h"

#include <atomic>
#include <cstdint>
#include <memory>

class AcquireSystem;
class XControl;

constexpr int kYModelCount = 22;

class YControl {
public:
    YControl();
    ~YControl();
    YControl(const YControl&) = delete;
    YControl& operator=(const YControl&) = delete;

    // The model of a channel id, null for ids without one (16..21 and outside 0..21).
    YModel* get_model(int id) const;

    float get_scale_div_volt(int id);
    static float get_yscale_volt_fine(int index, int fine);
    static float get_small_scale_ratio(float mv) { return mv < 1.0f ? mv : 1.0f; }
    // Volts (or the channel's unit) per division as shown; `out` gets value, unit code and
    // the unity multiplier (ids above 15 give 0 and leave it untouched).
    double get_scale_value(int id, LogicValue* out = nullptr);
    int get_unit(int id, bool integral);
    const char* get_unit_text(int id);
    float get_offset(int id, LogicValue* out = nullptr);
    bool set_offset(int id, bool notify, double volts);

    // Texts of the scale, the offset and the bias with their unit; true on success.
    bool get_scale_str(int id, char* buf, int size);
    bool get_offset_str(int id, char* buf, int size);
    bool get_bias_str(int id, char* buf, int size);
    // The scale as its label shows it (formatted, then read back).
    double get_scale_text(int id);
    void show_scale_tip();
    void show_offset_tip();

    bool adjust_scale(int id, int steps);
    int set_scale_value(int id, bool notify, double volts);
    int move_position(int id, int delta);
    int move_position_pixels(int id, int pixels);

    bool apply_channel_active(int id, bool on, bool notify);
    bool set_channel_active_checked(int id, bool on, bool notify);
    void set_channel_active(int id, bool on);
    void reapply_channel_active();
    bool set_channel_select_val(int v, bool notify);
    int get_channel_select_val() { return select_cell_->get(); }
    void get_channel_states(std::uint8_t out[7], bool wave_valid);

    bool set_hide(int id, bool hidden, bool notify);
    bool set_bandwidth_limit(int id, int mode, bool notify);
    bool set_custom_bandwidth(int id, std::uint32_t hz, bool notify);
    bool has_custom_bandwidth_channel();

    double get_bias_range(int id);
    void set_bias_voltage(int id, int steps, bool notify);

    void get_channel_hw_info(CHANNEL_HW_INFO* out, int id);
    void set_acquire_system(AcquireSystem* a) { acquire_system_ = a; }
    // The timebase controller the channel rules consult (the process's one unless set).
    void use_x_controller(XControl* x) { x_ = x; }
    AcquireSystem* get_acquire_system() const { return acquire_system_; }

private:
    static void prompt(int id);
    void push_physical(int id);
    void clear_fft(int id);

    std::unique_ptr<YModel> models_[kYModelCount];
    short select_val_ = 0;
    DataCellIO<short>* select_cell_ = nullptr;
    AcquireSystem* acquire_system_ = nullptr;
    XControl* x_ = nullptr;
    XControl* xc() const;
    // The fraction of a position unit the expand rule carries to the next scale change, one
    // per channel so one channel's fraction never moves another.
    std::atomic<double> remainder_[16];
};

// Creates the process's controller once (1); later calls keep the first.
int create_y_controller();
YControl* get_y_controller();
// The process's model of analog channel c (0..3); null before the controller exists or for
// any other id.
YModel* analog_channel_model(int c);
