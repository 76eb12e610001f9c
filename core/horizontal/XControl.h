#pragma once
// The timebase controller: scale, position, zoom, XY and roll settings of the horizontal
// axis. All channel ids share one timebase (model 0); the other models follow it through
// sync_channel_scales. Setters write cells and mark hardware command slots; the
// acquisition thread then programs the FPGA (XSystem). Values that are not cells (derived
// scale values, trigger shortfall, zoom window, draw factor) sit behind one leaf lock.
#include "core/horizontal/XModel.h"
#include "data/sys_param/cell_enums.h"

#include <cstdint>
#include <mutex>

class AcquireSystem;
class kel_obj;
struct LogicValue;
class XControl;

enum eTimeBaseZoomEnable : std::uint8_t { TIMEBASE_ZOOM_OFF = 0, TIMEBASE_ZOOM_ON = 1 };
enum eTimeBaseSelect : std::uint8_t { TIMEBASE_SELECT_MAIN = 0, TIMEBASE_SELECT_ZOOM = 1 };
enum eTimeBaseMode : std::uint8_t { TIMEBASE_MODE_YT = 0, TIMEBASE_MODE_XY = 1, TIMEBASE_MODE_YT2 = 2 };
enum eExtendMode : std::uint8_t {
    EXTEND_CENTRE = 0, EXTEND_LEFT = 1, EXTEND_RIGHT = 2, EXTEND_TRIGGER = 3,
};

// Operations that go through one channel's operation object.
class XOperate {
public:
    virtual ~XOperate() = default;
    virtual void get_scale_info(XControl* xctl, AcquireSystem* acq, LogicValue* out) = 0;
    virtual int query() = 0;
    virtual bool update_scale(XControl* xctl, AcquireSystem* acq, int steps) = 0;
    virtual bool move_position(XControl* xctl, AcquireSystem* acq, int delta) = 0;
};

class PhyOperate : public XOperate {
public:
    void get_scale_info(XControl* xctl, AcquireSystem* acq, LogicValue* out) override;
    int query() override { return 0; }
    bool update_scale(XControl* xctl, AcquireSystem* acq, int steps) override;
    bool move_position(XControl* xctl, AcquireSystem* acq, int delta) override;
};

class XControl {
public:
    static constexpr int kChannelSlots = 22;
    static constexpr int kModelCount = 16;
    static constexpr int kScreenPoints = 1000;
    static constexpr int kScreenCentre = 500;
    static constexpr int kPointsPerDiv = 125;

    XControl();
    ~XControl();
    XControl(const XControl&) = delete;
    XControl& operator=(const XControl&) = delete;

    void associate_with_acquire_system(AcquireSystem* system);
    AcquireSystem* acquire_system() const { return acquire_system_; }
    XModel* get_channel_model(int ch);
    // A model by its own id (0..15), for the ids that follow the shared timebase.
    XModel* model_by_id(int id);

    // Accessors (every channel id reads model 0).
    std::int8_t get_scale_index(int ch, bool zoom);
    std::int16_t get_fine(int ch, bool zoom);
    bool get_fine_tuning(int ch, bool zoom);
    double get_time(int ch, bool zoom);
    std::int64_t get_depth(int ch, bool zoom);
    double get_scale_value(int ch, bool zoom);
    double get_sample_time(int ch, bool zoom);
    std::int64_t get_merge(int ch, bool zoom);
    std::int64_t get_trigger_pos(int ch, bool zoom);
    void set_trigger_pos(int ch, std::int64_t value, bool zoom);
    float get_draw_factor(int ch, bool zoom);
    void set_draw_factor(int ch, bool zoom, float value);
    // Zoom window of the zoom record.
    std::int64_t get_zoom_position(int ch);
    std::int16_t get_zoom_centre(int ch);
    std::int16_t get_zoom_width(int ch);
    // Sets the three fields of the zoom window together, under the record lock.
    void set_zoom_window(int ch, std::int16_t centre, std::int16_t width, std::int64_t position);
    // A copy of a record, taken under the cell and record locks.
    XTimebaseRecord get_record(int ch, bool zoom);

    void bind_scale(int ch, bool zoom, kel_obj* obj);
    void unbind_scale(int ch, bool zoom, kel_obj* obj);
    void bind_scale_fine(int ch, bool zoom, kel_obj* obj);
    void unbind_scale_fine(int ch, bool zoom, kel_obj* obj);
    void bind_time(int ch, bool zoom, kel_obj* obj);
    void unbind_time(int ch, bool zoom, kel_obj* obj);
    void bind_depth(int ch, bool zoom, kel_obj* obj);
    void unbind_depth(int ch, bool zoom, kel_obj* obj);
    void bind_fine_tuning(int ch, bool zoom, kel_obj* obj);
    void unbind_fine_tuning(int ch, bool zoom, kel_obj* obj);

    bool is_zoom_enabled();
    void bind_zoom_timebase(kel_obj* obj);
    void unbind_zoom_timebase(kel_obj* obj);
    std::uint8_t get_timebase_select();
    void bind_timebase_select(kel_obj* obj);
    void unbind_timebase_select(kel_obj* obj);
    std::uint8_t get_timebase_mode();
    void bind_timebase_mode(kel_obj* obj);
    void unbind_timebase_mode(kel_obj* obj);
    std::uint8_t get_extend_mode();
    void bind_extend_mode(kel_obj* obj);
    void unbind_extend_mode(kel_obj* obj);
    std::uint8_t get_xy_source_x();
    std::uint8_t get_xy_source_y();
    void bind_xy_source_x(kel_obj* obj);
    void unbind_xy_source_x(kel_obj* obj);
    void bind_xy_source_y(kel_obj* obj);
    void unbind_xy_source_y(kel_obj* obj);
    std::uint8_t get_roll_en();
    void bind_roll_en(kel_obj* obj);
    void unbind_roll_en(kel_obj* obj);
    void get_scale_info(LogicValue* out);

    // Plain setters (refused while a recording runs).
    bool set_depth(int ch, std::int64_t value, bool zoom, bool notify);
    bool set_time(int ch, bool zoom, bool notify, double value);

    // Mode setters.
    bool set_fine_tuning(int ch, bool on, bool zoom, bool notify);
    bool set_timebase_mode(std::uint8_t mode, bool notify);
    bool set_timebase_select(std::uint8_t value, bool notify);
    bool set_extend_mode(std::uint8_t value, bool notify);
    bool set_zoom_enable(bool on, bool notify);
    bool set_roll_en(std::uint8_t on, bool notify);
    bool set_xy_source_x(std::uint8_t ch, bool notify);
    bool set_xy_source_y(std::uint8_t ch, bool notify);
    bool set_xy_sources(std::uint8_t x, std::uint8_t y, bool notify);
    void sync_channel_scales(bool keep, std::int8_t value);
    bool reset_channel_scales(bool keep, std::int8_t value);

    // Texts.
    void format_scale(int ch, bool zoom, char* buffer, int size);
    void show_scale_tip();
    void show_position_tip();
    // The position tip's text (what show_position_tip queues).
    void format_position_tip(char* buffer, int size);

    // Scale and position rules.
    double get_fine_step(int index);
    void get_fine_limits(int index, std::int16_t* lo, std::int16_t* hi);
    double get_scale_time(int ch, bool zoom, double* fine_out = nullptr);
    std::int8_t calculate_stop_min_scale(int ch);
    double get_stop_min_scale_time(int ch);
    std::int8_t get_bandwidth_min_scale(double bandwidth_hz);
    bool check_scale(int ch, int* index, int* fine, bool zoom);
    bool adjust_master_scale(int ch, int steps, bool notify);
    bool refresh_master_scale(int ch, int steps, bool notify);
    void update_scale(int ch, int steps);
    // False, with nothing stored and nothing pushed, for an index the limits would move.
    bool set_scale_index(int ch, int index, bool zoom, bool notify);
    bool set_scale_time(int ch, bool zoom, bool notify, double t);
    bool set_fine(int ch, int fine, bool zoom, bool notify);
    void move_position(int ch, int delta);
    bool move_master_position(int ch, int delta);
    bool check_master_position(int ch);
    double get_max_position_time(int ch);
    double get_min_position_time(int ch);
    // The range of the trigger time position in ps as the delay box names it: its left limit is
    // the time at the lowest position (the largest time), its right limit the time at the highest.
    double get_delay_left_limit(int ch) { return get_min_position_time(ch); }
    double get_delay_right_limit(int ch) { return get_max_position_time(ch); }
    void apply_extend_mode(int ch, double tl, double tr, std::int64_t xt);
    bool adjust_zoom_scale(int ch, int steps);
    bool adjust_zoom_position(int ch, int delta);

    // Acquisition-core services of the timebase.
    std::int8_t get_min_scale_index();
    bool update_model_record(XModel* model, int index, bool zoom);
    double point_to_time(int x, double scale);
    int time_to_point(double scale, double time);

private:
    void create_cells();
    XTimebaseRecord& rec(int ch, bool zoom) { return get_channel_model(ch)->record(zoom); }
    XRecordCells& cells(int ch, bool zoom) { return get_channel_model(ch)->cells(zoom); }
    int ppd(int fallback);
    bool position_limits(int ch, double* upper, double* lower);
    double area_point_to_time(int ch, int x);
    std::int64_t area_time_to_point(int ch, double t_seconds);
    void prompt(int id);

    XModel* models_[kChannelSlots] = {};
    XOperate* operates_[kChannelSlots] = {};
    AcquireSystem* acquire_system_ = nullptr;
    eTimeBaseZoomEnable zoom_timebase_ = TIMEBASE_ZOOM_OFF;
    eTimeBaseSelect timebase_select_ = TIMEBASE_SELECT_MAIN;
    eTimeBaseMode timebase_mode_ = TIMEBASE_MODE_YT;
    eExtendMode extend_mode_ = EXTEND_CENTRE;
    std::uint8_t xy_source_x_ = 0;
    std::uint8_t xy_source_y_ = 1;
    std::uint8_t roll_en_ = 1;
    DataCellIO<eTimeBaseZoomEnable>* zoom_timebase_cell_ = nullptr;
    DataCellIO<eTimeBaseSelect>* timebase_select_cell_ = nullptr;
    DataCellIO<eTimeBaseMode>* timebase_mode_cell_ = nullptr;
    DataCellIO<eExtendMode>* extend_mode_cell_ = nullptr;
    DataCellIO<unsigned char>* xy_source_x_cell_ = nullptr;
    DataCellIO<unsigned char>* xy_source_y_cell_ = nullptr;
    DataCellIO<unsigned char>* roll_en_cell_ = nullptr;
    bool per_channel_ = false;
    std::mutex rec_mtx_;  // leaf lock of the record fields that are not cells
};

// Creates the controller once; later calls return it.
XControl* create_x_controller();
// The controller, null before it is created.
XControl* get_x_controller();
