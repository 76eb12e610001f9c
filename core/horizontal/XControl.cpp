#include "core/horizontal/XControl.h"

#include "core/hardware/AcqCoreProvider.h"
#include "usr_lib/Assistant.h"
#include "core/hardware/HW_TaskManager.h"
#include "data/language/PromptManager.h"
#include "core/horizontal/XLinks.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "data/sys_param/cell_lock.h"
#include "core/horizontal/x_scale_table.h"

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {
std::atomic<XControl*> g_controller{nullptr};

struct ModelName {
    int id;
    const char* name;
};
// Creation order of the models (part of the EEPROM layout).
constexpr ModelName kModelOrder[] = {
    {0, "CH1"},    {1, "CH2"},    {2, "CH3"},    {3, "CH4"},    {4, "MATH1"},  {5, "MATH2"},
    {6, "MATH3"},  {7, "MATH4"},  {12, "FFT1"},  {13, "FFT2"},  {14, "FFT3"},  {15, "FFT4"},
    {8, "REFA"},   {9, "REFB"},   {10, "REFC"},  {11, "REFD"},
};
} // namespace

// ---- operation object -------------------------------------------------------------------

void PhyOperate::get_scale_info(XControl* xctl, AcquireSystem* acq, LogicValue* out) {
    if (!xctl || !acq || !out)
        return;
    out->Value = xctl->get_scale_value(0, false);
    out->oUnit.unit = 1;      // s
    out->oUnit.Multiple = 0;  // p
}

bool PhyOperate::update_scale(XControl* xctl, AcquireSystem*, int steps) {
    return xctl && xctl->refresh_master_scale(0, steps, true);
}

bool PhyOperate::move_position(XControl* xctl, AcquireSystem*, int delta) {
    return xctl && xctl->move_master_position(0, delta);
}

// ---- construction -----------------------------------------------------------------------

XControl::XControl() {
    acquire_system_ = nullptr;
    per_channel_ = false;
    for (const ModelName& m : kModelOrder)
        models_[m.id] = new XModel(m.name, m.id);
    for (int ch = 0; ch < 4; ++ch)
        operates_[ch] = new PhyOperate();
    create_cells();
}

XControl::~XControl() {
    delete zoom_timebase_cell_;
    delete timebase_select_cell_;
    delete timebase_mode_cell_;
    delete extend_mode_cell_;
    delete xy_source_x_cell_;
    delete xy_source_y_cell_;
    delete roll_en_cell_;
    for (XOperate* o : operates_)
        delete o;
    for (XModel* m : models_)
        delete m;
}

void XControl::create_cells() {
    zoom_timebase_ = TIMEBASE_ZOOM_OFF;
    timebase_select_ = TIMEBASE_SELECT_MAIN;
    timebase_mode_ = TIMEBASE_MODE_YT;
    extend_mode_ = EXTEND_CENTRE;
    xy_source_x_ = 0;
    xy_source_y_ = 0;
    roll_en_ = 0;
    zoom_timebase_cell_ = newDataCellIO<eTimeBaseZoomEnable>(
        CELL_STORE_VOLATILE, "zoom_timebase", &zoom_timebase_, TIMEBASE_ZOOM_OFF, TIMEBASE_ZOOM_OFF,
        TIMEBASE_ZOOM_ON, clamp_to_limits<eTimeBaseZoomEnable>);
    timebase_select_cell_ = newDataCellIO<eTimeBaseSelect>(
        CELL_STORE_EEPROM, "timebase_select", &timebase_select_, TIMEBASE_SELECT_MAIN,
        TIMEBASE_SELECT_MAIN, TIMEBASE_SELECT_ZOOM, clamp_to_limits<eTimeBaseSelect>);
    timebase_mode_cell_ = newDataCellIO<eTimeBaseMode>(
        CELL_STORE_EEPROM, "timebase_mode", &timebase_mode_, TIMEBASE_MODE_YT, TIMEBASE_MODE_YT,
        TIMEBASE_MODE_YT2, clamp_to_limits<eTimeBaseMode>);
    extend_mode_cell_ = newDataCellIO<eExtendMode>(CELL_STORE_VOLATILE, "extend_mode", &extend_mode_,
                                                   EXTEND_CENTRE, EXTEND_CENTRE, EXTEND_TRIGGER,
                                                   clamp_to_limits<eExtendMode>);
    xy_source_x_cell_ = newDataCellIO<unsigned char>(CELL_STORE_EEPROM, "xy_source_x", &xy_source_x_, 0,
                                                     0, 3, clamp_to_limits<unsigned char>);
    xy_source_y_cell_ = newDataCellIO<unsigned char>(CELL_STORE_EEPROM, "xy_source_y", &xy_source_y_, 1,
                                                     0, 3, clamp_to_limits<unsigned char>);
    roll_en_cell_ = newDataCellIO<unsigned char>(CELL_STORE_EEPROM, "roll_en", &roll_en_, 1, 0, 1,
                                                 clamp_to_limits<unsigned char>);
}

void XControl::associate_with_acquire_system(AcquireSystem* system) {
    if (!system) {
        std::printf("\x1b[1;31m%s %s(%d): error:acquire system not init\r\n", __FILE__, __func__, __LINE__);
        return;
    }
    acquire_system_ = system;
}

XModel* XControl::get_channel_model(int) { return models_[0]; }

XModel* XControl::model_by_id(int id) {
    return id >= 0 && id < kChannelSlots ? models_[id] : nullptr;
}

// ---- accessors --------------------------------------------------------------------------

std::int8_t XControl::get_scale_index(int ch, bool zoom) { return cells(ch, zoom).scale->get(); }
std::int16_t XControl::get_fine(int ch, bool zoom) { return cells(ch, zoom).fine->get(); }
bool XControl::get_fine_tuning(int ch, bool zoom) { return cells(ch, zoom).fine_tuning->get(); }
double XControl::get_time(int ch, bool zoom) { return cells(ch, zoom).time->get(); }
std::int64_t XControl::get_depth(int ch, bool zoom) { return cells(ch, zoom).depth->get(); }

double XControl::get_scale_value(int ch, bool zoom) {
    std::lock_guard<std::mutex> lk(rec_mtx_);
    return rec(ch, zoom).scale_time;
}
double XControl::get_sample_time(int ch, bool zoom) {
    std::lock_guard<std::mutex> lk(rec_mtx_);
    return rec(ch, zoom).real_sample_time;
}
std::int64_t XControl::get_merge(int ch, bool zoom) {
    std::lock_guard<std::mutex> lk(rec_mtx_);
    return rec(ch, zoom).merge;
}
std::int64_t XControl::get_trigger_pos(int ch, bool zoom) {
    std::lock_guard<std::mutex> lk(rec_mtx_);
    return rec(ch, zoom).trigger_pos;
}
void XControl::set_trigger_pos(int ch, std::int64_t value, bool zoom) {
    std::lock_guard<std::mutex> lk(rec_mtx_);
    rec(ch, zoom).trigger_pos = value;
}
float XControl::get_draw_factor(int ch, bool zoom) {
    std::lock_guard<std::mutex> lk(rec_mtx_);
    return rec(ch, zoom).draw_factor;
}
void XControl::set_draw_factor(int ch, bool zoom, float value) {
    std::lock_guard<std::mutex> lk(rec_mtx_);
    rec(ch, zoom).draw_factor = value;
}
std::int64_t XControl::get_zoom_position(int ch) {
    std::lock_guard<std::mutex> lk(rec_mtx_);
    return rec(ch, true).zoom_position;
}
std::int16_t XControl::get_zoom_centre(int ch) {
    std::lock_guard<std::mutex> lk(rec_mtx_);
    return rec(ch, true).zoom_centre;
}
std::int16_t XControl::get_zoom_width(int ch) {
    std::lock_guard<std::mutex> lk(rec_mtx_);
    return rec(ch, true).zoom_width;
}
void XControl::set_zoom_window(int ch, std::int16_t centre, std::int16_t width, std::int64_t position) {
    std::lock_guard<std::mutex> lk(rec_mtx_);
    XTimebaseRecord& r = rec(ch, true);
    r.zoom_centre = centre;
    r.zoom_width = width;
    r.zoom_position = position;
}
XTimebaseRecord XControl::get_record(int ch, bool zoom) {
    CELL_LOCK("get_record");
    std::lock_guard<std::mutex> lk(rec_mtx_);
    return rec(ch, zoom);
}

void XControl::bind_scale(int ch, bool zoom, kel_obj* o) { cells(ch, zoom).scale->bind(o); }
void XControl::unbind_scale(int ch, bool zoom, kel_obj* o) { cells(ch, zoom).scale->unbind(o); }
void XControl::bind_scale_fine(int ch, bool zoom, kel_obj* o) { cells(ch, zoom).fine->bind(o); }
void XControl::unbind_scale_fine(int ch, bool zoom, kel_obj* o) { cells(ch, zoom).fine->unbind(o); }
void XControl::bind_time(int ch, bool zoom, kel_obj* o) { cells(ch, zoom).time->bind(o); }
void XControl::unbind_time(int ch, bool zoom, kel_obj* o) { cells(ch, zoom).time->unbind(o); }
void XControl::bind_depth(int ch, bool zoom, kel_obj* o) { cells(ch, zoom).depth->bind(o); }
void XControl::unbind_depth(int ch, bool zoom, kel_obj* o) { cells(ch, zoom).depth->unbind(o); }
void XControl::bind_fine_tuning(int ch, bool zoom, kel_obj* o) { cells(ch, zoom).fine_tuning->bind(o); }
void XControl::unbind_fine_tuning(int ch, bool zoom, kel_obj* o) { cells(ch, zoom).fine_tuning->unbind(o); }

bool XControl::is_zoom_enabled() { return zoom_timebase_cell_->get() == TIMEBASE_ZOOM_ON; }
void XControl::bind_zoom_timebase(kel_obj* o) { zoom_timebase_cell_->bind(o); }
void XControl::unbind_zoom_timebase(kel_obj* o) { zoom_timebase_cell_->unbind(o); }
std::uint8_t XControl::get_timebase_select() { return timebase_select_cell_->get(); }
void XControl::bind_timebase_select(kel_obj* o) { timebase_select_cell_->bind(o); }
void XControl::unbind_timebase_select(kel_obj* o) { timebase_select_cell_->unbind(o); }
std::uint8_t XControl::get_timebase_mode() { return timebase_mode_cell_->get(); }
void XControl::bind_timebase_mode(kel_obj* o) { timebase_mode_cell_->bind(o); }
void XControl::unbind_timebase_mode(kel_obj* o) { timebase_mode_cell_->unbind(o); }
std::uint8_t XControl::get_extend_mode() { return extend_mode_cell_->get(); }
void XControl::bind_extend_mode(kel_obj* o) { extend_mode_cell_->bind(o); }
void XControl::unbind_extend_mode(kel_obj* o) { extend_mode_cell_->unbind(o); }
std::uint8_t XControl::get_xy_source_x() { return xy_source_x_cell_->get(); }
std::uint8_t XControl::get_xy_source_y() { return xy_source_y_cell_->get(); }
void XControl::bind_xy_source_x(kel_obj* o) { xy_source_x_cell_->bind(o); }
void XControl::unbind_xy_source_x(kel_obj* o) { xy_source_x_cell_->unbind(o); }
void XControl::bind_xy_source_y(kel_obj* o) { xy_source_y_cell_->bind(o); }
void XControl::unbind_xy_source_y(kel_obj* o) { xy_source_y_cell_->unbind(o); }
std::uint8_t XControl::get_roll_en() { return roll_en_cell_->get(); }
void XControl::bind_roll_en(kel_obj* o) { roll_en_cell_->bind(o); }
void XControl::unbind_roll_en(kel_obj* o) { roll_en_cell_->unbind(o); }

void XControl::get_scale_info(LogicValue* out) {
    if (operates_[0])
        operates_[0]->get_scale_info(this, acquire_system_, out);
}

// ---- plain and mode setters -------------------------------------------------------------

bool XControl::set_depth(int ch, std::int64_t value, bool zoom, bool notify) {
    if (x_links().check_record_running())
        return false;
    cells(ch, zoom).depth->set(value, notify);
    return true;
}

bool XControl::set_time(int ch, bool zoom, bool notify, double value) {
    if (x_links().check_record_running())
        return false;
    cells(ch, zoom).time->set(value, notify);
    return true;
}

void XControl::prompt(int id) { show_prompt_default(id); }

bool XControl::set_fine_tuning(int ch, bool on, bool zoom, bool notify) {
    XRecordCells& c = cells(ch, zoom);
    const bool old = c.fine_tuning->get();
    c.fine_tuning->set(on, notify);
    if (on == old)
        return true;
    if (on) {
        prompt(18);
        return true;
    }
    prompt(19);
    c.fine->set(0, notify);
    if (acquire_system_)
        adjust_master_scale(ch, 0, true);
    hw_push_command(kHwCmdAcquire);
    return true;
}

bool XControl::set_timebase_mode(std::uint8_t mode, bool notify) {
    XLinks& l = x_links();
    if (l.check_record_running())
        return false;
    if (!timebase_mode_cell_->set(static_cast<eTimeBaseMode>(mode), notify))
        return false;
    if (mode != TIMEBASE_MODE_XY) {
        // The drawing engine leaves XY too: left on, it would go on drawing the XY picture.
        hw_push_command(kHwCmdAll);
        return true;
    }
    for (int ch = 0; ch < 4; ++ch) {
        if (l.set_vertical_position(ch, 0, true))
            hw_push_command(kHwCmdChannel);
        l.move_vertical_position(ch, 0, true);
    }
    const int cur = l.get_current_channel();
    if (timebase_mode_cell_->get() == TIMEBASE_MODE_XY && get_scale_index(cur, false) > kXScaleScanCeiling)
        set_scale_index(cur, kXScaleScanCeiling, false, true);
    hw_push_command(kHwCmdAll);
    return true;
}

bool XControl::set_timebase_select(std::uint8_t value, bool notify) {
    return timebase_select_cell_->set(static_cast<eTimeBaseSelect>(value), notify);
}

bool XControl::set_extend_mode(std::uint8_t value, bool notify) {
    return extend_mode_cell_->set(static_cast<eExtendMode>(value), notify);
}

bool XControl::set_zoom_enable(bool on, bool notify) {
    XLinks& l = x_links();
    if (l.check_record_running())
        return false;
    const int cur = l.get_current_channel();
    const bool ok = zoom_timebase_cell_->set(on ? TIMEBASE_ZOOM_ON : TIMEBASE_ZOOM_OFF, notify);
    if (on && l.pass_fail_on())
        l.pass_fail_set_operation(0, on);
    if (ok) {
        reset_channel_scales(false, get_scale_index(cur, false));
        hw_push_command(kHwCmdAll);
    }
    return ok;
}

void XControl::sync_channel_scales(bool keep, std::int8_t value) {
    for (int id = 0; id < 8; ++id) {
        XModel* m = models_[id];
        const std::int8_t v = keep ? get_scale_index(0, false) : value;
        m->cells(false).scale->set(v, true);
        if (id >= 4) {
            m->cells(true).scale->set(v, true);
            continue;
        }
        // The zoom record starts as the main one: cell values change without notice or
        // persistence, as a plain copy of the record.
        CELL_LOCK("sync_channel_scales");
        std::lock_guard<std::mutex> lk(rec_mtx_);
        XTimebaseRecord& main = m->record(false);
        main.zoom_position = 500;
        main.zoom_centre = 500;
        main.zoom_width = 1000;
        m->record(true) = main;
    }
}

bool XControl::reset_channel_scales(bool keep, std::int8_t value) {
    sync_channel_scales(keep, value);
    x_links().counter_set_gate_time(1000);
    hw_push_command(kHwCmdAll);
    return true;
}

bool XControl::set_roll_en(std::uint8_t on, bool notify) {
    const std::uint8_t old = roll_en_cell_->get();
    const bool ok = roll_en_cell_->set(on, notify);
    if (ok && old != on && x_links().get_acq_status() != 0)
        hw_push_command(kHwCmdAcquire);
    return ok;
}

bool XControl::set_xy_source_x(std::uint8_t ch, bool notify) {
    x_links().set_channel_active(ch, true);
    const bool ok = xy_source_x_cell_->set(ch, notify);
    if (ok)
        hw_push_command(kHwCmdAll);
    return ok;
}

bool XControl::set_xy_source_y(std::uint8_t ch, bool notify) {
    x_links().set_channel_active(ch, true);
    const bool ok = xy_source_y_cell_->set(ch, notify);
    if (ok)
        hw_push_command(kHwCmdAll);
    return ok;
}

bool XControl::set_xy_sources(std::uint8_t x, std::uint8_t y, bool notify) {
    const bool wants_upper = x == 2 || x == 3 || y == 2 || y == 3;
    const bool refused = wants_upper && x_links().la_active();
    if (refused) {
        // CH3 and CH4 share their inputs with the digital channels: keep what is set.
        x = get_xy_source_x();
        y = get_xy_source_y();
    }
    bool ok = set_xy_source_x(x, notify);
    if (ok || !refused)
        ok = ok && set_xy_source_y(y, notify);
    if (refused)
        prompt(44);
    return ok;
}

// ---- texts ------------------------------------------------------------------------------

void XControl::format_scale(int ch, bool zoom, char* buffer, int size) {
    if (!buffer || size < 1)
        return;
    const int s = get_scale_index(ch, zoom);
    const int f = get_fine(ch, zoom);
    Assistant a;
    a.set_value(get_scale_table_time(s) + f * get_fine_step(s), 1, 0);
    a.LogicValueToStr(buffer, size, 2, 5, true);
}

void XControl::show_scale_tip() {
    char text[128];
    format_scale(x_links().get_current_channel(), false, text, sizeof text);
    std::string tip = std::string(text) + "/Div";
    PromptManager::instance().push_text(tip, 3, PROMPT_LEVEL_TIP, 5);
}

void XControl::format_position_tip(char* buffer, int size) {
    if (!buffer || size < 1)
        return;
    const double t = get_time(x_links().get_current_channel(), false);
    if (std::fabs(t) <= DBL_EPSILON) {
        std::snprintf(buffer, static_cast<std::size_t>(size), "0s");
        return;
    }
    Assistant a;
    a.set_value(t, 1, 0);
    a.LogicValueToStr(buffer, size, 3, 5, false);
}

void XControl::show_position_tip() {
    char text[128];
    format_position_tip(text, sizeof text);
    PromptManager::instance().push_text(text, 3, PROMPT_LEVEL_TIP, 5);
}

// ---- acquisition-core services ----------------------------------------------------------

int XControl::ppd(int fallback) { return acquire_system_ ? x_links().get_points_per_div() : fallback; }

std::int8_t XControl::get_min_scale_index() {
    AcqCoreProvider& p = acq_core();
    const double bw = p.bandwidth_hz();
    int index;
    if (bw >= 500000000)
        index = 8;
    else if (bw >= 100000000 && bw < 300000000)
        index = 10;
    else
        index = 9;
    const double st = p.sample_time_ps();
    while (index < kXScaleCount - 1 && x_scale_time_ps(index) / kPointsPerDiv * 100 < st)
        ++index;
    return static_cast<std::int8_t>(index);
}

bool XControl::update_model_record(XModel* model, int index, bool zoom) {
    if (!model || !acquire_system_ || x_links().get_acq_status() == 0)
        return false;
    refresh_pre_sample();
    const std::int64_t merge = get_scale_merge(index);
    const double real = get_scale_real_sample_time(index);
    std::lock_guard<std::mutex> lk(rec_mtx_);
    XTimebaseRecord& r = model->record(zoom);
    r.merge = merge;
    r.scale_time = get_scale_table_time(index);
    r.real_sample_time = real;
    return true;
}

double XControl::point_to_time(int x, double scale) {
    return (kScreenCentre - x) * scale / ppd(50);
}

int XControl::time_to_point(double scale, double time) {
    if (scale == 0 || !std::isfinite(scale) || std::isnan(time))
        return kScreenCentre;  // no scale: no position to convert to
    // A place far off the screen (a remote offset of any size, an infinite one too)
    // saturates at the integer range; the position cells then clamp it to their limits.
    const double p = time * ppd(125) / scale;
    const double point = kScreenCentre - std::round(p);
    if (point >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (point <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(point);
}

XControl* create_x_controller() {
    static std::mutex mtx;
    std::lock_guard<std::mutex> lk(mtx);
    if (XControl* x = g_controller.load())
        return x;
    auto* x = new XControl();  // lives for the process
    g_controller.store(x);
    return x;
}

XControl* get_x_controller() { return g_controller.load(); }
