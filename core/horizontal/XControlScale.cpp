// Scale and position rules of the timebase controller: fine tuning, scale limits, the
// scale and position knobs, position limits from the memory depth, the re-alignment
// after a scale change and the zoom window.
#include "core/horizontal/XControl.h"

#include "base/store_failures.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/hardware/hw_repush.h"
#include "core/horizontal/XLinks.h"
#include "core/horizontal/x_scale_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr int kMaxIndex = kXScaleCount - 1;
constexpr int kScanCeiling = kXScaleScanCeiling;

bool is_reference(int ch) { return ch >= 8 && ch <= 11; }
std::int64_t trunc64(double v) { return static_cast<std::int64_t>(std::trunc(v)); }
std::int64_t round64(double v) { return static_cast<std::int64_t>(std::round(v)); }
} // namespace

double XControl::get_fine_step(int i) {
    if (i <= 10 || i >= kXScaleCount)
        return 0;
    return get_scale_table_time(3 * ((i - 1) / 3)) / 1000;
}

void XControl::get_fine_limits(int i, std::int16_t* lo, std::int16_t* hi) {
    const double step = get_fine_step(i);
    double l = 0, h = 0;
    if (step > 0) {
        if (i > get_min_scale_index())
            l = (get_scale_table_time(i - 1) - get_scale_table_time(i)) / step;
        if (i <= kMaxIndex - 1)
            h = (get_scale_table_time(i + 1) - get_scale_table_time(i)) / step;
    }
    if (lo)
        *lo = static_cast<std::int16_t>(std::trunc(l));
    if (hi)
        *hi = static_cast<std::int16_t>(std::trunc(h));
}

double XControl::get_scale_time(int ch, bool zoom, double* fine_out) {
    const int s = get_scale_index(ch, zoom);
    const double f = get_fine(ch, zoom);
    if (fine_out)
        *fine_out = f;
    return get_scale_table_time(s) + f * get_fine_step(s);
}

std::int8_t XControl::calculate_stop_min_scale(int ch) {
    XLinks& l = x_links();
    const int min_index = get_min_scale_index();
    if (ch >= 4 && ch <= 7) {
        if (!l.math_controller_exists()) {
            std::printf("\x1b[1;31m%s %s(%d): error:math controller is null\r\n", __FILE__, __func__, __LINE__);
            return static_cast<std::int8_t>(min_index);
        }
        ch = l.math_src1(ch);
    }
    double st = get_sample_time(ch, false);
    int s = get_scale_index(ch, false);
    if (l.get_acq_status() == 0) {
        DATA_ZOOM_INFO info;
        if (ch > 3)
            l.get_main_data_info(ch, &info);
        else
            l.get_source_info(ch, &info);
        st = info.SampleTime;
    }
    const double points = ppd(125);
    while (s > min_index) {
        if (st / (get_scale_table_time(s - 1) / points) > 100)
            break;
        --s;
    }
    return static_cast<std::int8_t>(std::max(s, min_index));
}

double XControl::get_stop_min_scale_time(int ch) {
    return get_scale_table_time(calculate_stop_min_scale(ch)) / 1e12;
}

std::int8_t XControl::get_bandwidth_min_scale(double bw) {
    if (!(bw > 0))
        return kScanCeiling;
    const double t = (1 / bw) * 4 / 10 * 1e12;
    return static_cast<std::int8_t>(std::min<int>(find_scale_index(t), kScanCeiling));
}

bool XControl::check_scale(int ch, int* index, int* fine, bool zoom) {
    XLinks& l = x_links();
    int& s = *index;
    int& f = *fine;
    auto limit = [&](int v) {
        s = v;
        f = 0;
        return false;
    };
    DATA_ZOOM_INFO main_info, zoom_info;
    const bool has_data = (l.get_main_data_info(ch, &main_info) && main_info.bValid) ||
                          (l.get_zoom_disp_info(ch, &zoom_info) && zoom_info.bValid);
    const int min_index = get_min_scale_index();
    if (f > 0)
        ++s;
    if (s > kMaxIndex)
        return limit(kMaxIndex);
    if (s < min_index) {
        s = min_index;
        return false;
    }
    if (l.has_custom_bandwidth_channel() && s > kScanCeiling)
        return limit(kScanCeiling);
    std::int16_t lo = 0;
    get_fine_limits(s, &lo, nullptr);
    if (f != 0 && f <= lo) {
        --s;
        f = 0;
    } else if (f > 0) {
        f += lo;
    }
    if (zoom) {
        const int stop = calculate_stop_min_scale(ch);
        // Stopped, the zoom shows the held record: no slower than the scale it was taken at.
        // Running, it shows the records of the present main scale (capped below), and the
        // record held may still be one of the scale before: a window set right after a change
        // of the main scale was held to the old record's scale, and no later record re-applied it.
        const int top = ch >= 0 && ch <= 7 && l.get_acq_status() == 0 ? l.get_data_xscale_index(ch, false) : kMaxIndex;
        const int main_index = get_scale_index(ch, false);
        bool result = true;
        if (s < stop) {
            s = stop;
            f = 0;
            result = false;
        } else if (s > top) {
            s = top;
            f = 0;
            result = false;
        } else if (s > main_index) {
            s = main_index;
            f = 0;
            result = false;
        }
        const int main_fine = get_fine(ch, false);
        if (s == main_index && f > main_fine) {
            f = main_fine;
            return false;
        }
        return result;
    }
    if (per_channel_ && s > kScanCeiling)
        return limit(kScanCeiling);
    if (s > kScanCeiling && l.is_scan_blocked())
        return limit(kScanCeiling);
    if (is_zoom_enabled() || get_timebase_mode() == TIMEBASE_MODE_XY) {
        if (s > kScanCeiling)
            return limit(kScanCeiling);
    } else if (s > kMaxIndex) {
        return limit(kMaxIndex);
    }
    if (s < min_index)
        return limit(min_index);
    if (!is_reference(ch) && (l.get_acq_status() != 0 || !has_data))
        return true;
    const int stop = calculate_stop_min_scale(ch);
    if (s > stop)
        return true;
    return limit(stop);
}

double XControl::area_point_to_time(int ch, int x) {
    return (get_time(ch, false) - (kScreenCentre - x) * get_scale_time(ch, false) / ppd(50)) / 1e12;
}

std::int64_t XControl::area_time_to_point(int ch, double t_seconds) {
    const double sc = get_scale_time(ch, false);
    const double p = sc != 0 ? t_seconds * 1e12 * ppd(125) / sc : 0;
    return get_depth(ch, false) + round64(p);
}

bool XControl::adjust_master_scale(int ch, int steps, bool notify) {
    // Its cells (the depth and positions that follow it among them) are stored together or not at all.
    hw_repush_if_refused repush{kHwCmdDepth, kHwCmdAcquire};
    osc::store_batch batch;
    XLinks& l = x_links();
    const double tl = area_point_to_time(ch, 0);
    const double tr = area_point_to_time(ch, kScreenPoints);
    const std::int64_t xt = get_depth(ch, false);
    if (steps != 0 && l.pass_fail_running()) {
        prompt(42);
        return false;
    }
    if (steps != 0 && l.check_record_running())
        return false;
    int s = get_scale_index(ch, false);
    int f = 0;
    if (get_fine_tuning(ch, false))
        f = get_fine(ch, false) + steps * 100;
    else
        s += steps;
    const bool result = check_scale(ch, &s, &f, false);
    XRecordCells& c = cells(ch, false);
    c.fine->set(static_cast<short>(f), notify);
    c.scale->set(static_cast<signed char>(s), notify);
    if (s > kScanCeiling)
        l.gesture_aim_off();
    const double record_scale = get_scale_value(ch, false);
    update_model_record(get_channel_model(ch), get_scale_index(ch, false), false);
    // A time base set while stopped reaches the record at the next run's pass, which sets the
    // cells quietly: what follows the record's time scale (the math filters' cut-offs in hertz)
    // is told when it moves, after the record holds it.
    if (get_scale_value(ch, false) != record_scale)
        c.scale->send_update(true);
    l.follow_record_depth(ch);
    const double sc = get_scale_time(ch, false);
    const double h = sc != 0 ? ppd(125) * get_time(ch, false) / sc : 0;
    c.depth->set(kScreenCentre - round64(h), notify);
    hw_push_command(kHwCmdDepth);
    hw_push_command(kHwCmdAcquire);
    l.update_trigger_area();
    if (l.is_scan_running()) {
        l.reset_scan();
        if (l.get_acq_mode() == 3)
            l.set_acq_mode(0, true);
    }
    if (!result)
        prompt(49);
    if (steps != 0) {
        if (l.has_custom_bandwidth_channel()) {
            const double bw = ch >= 0 && ch < 4 ? l.get_custom_bw(ch) : 50;
            if (get_scale_index(ch, false) < get_bandwidth_min_scale(bw)) {
                prompt(66);
            } else {
                DATA_ZOOM_INFO info;
                if (l.get_acq_status() != 0)
                    l.calculate_ddr_data_info(ch, &info);
                else
                    l.get_source_info(ch, &info);
                const double rate = info.SampleTime > 0 ? 1e12 / info.SampleTime : info.SampleTime;
                if (info.SampleTime <= 0 || bw * 2.5 >= rate)
                    prompt(66);
            }
        }
        for (int fft = 12; fft <= 15; ++fft)
            if (l.fft_on(fft))
                l.fft_reload_param(fft, 0);
    }
    apply_extend_mode(ch, tl, tr, xt);
    return result;
}

bool XControl::refresh_master_scale(int ch, int steps, bool notify) {
    return acquire_system_ ? adjust_master_scale(ch, steps, notify) : false;
}

void XControl::update_scale(int ch, int steps) {
    // Its cells (the depth and positions that follow it among them) are stored together or not at all.
    hw_repush_if_refused repush{kHwCmdDepth, kHwCmdAcquire};
    osc::store_batch batch;
    XLinks& l = x_links();
    if (operates_[0])
        operates_[0]->update_scale(this, acquire_system_, steps);
    if (l.is_scan_running() && get_roll_en() == 1) {
        if (!l.check_record_running())
            cells(ch, false).depth->set(kScreenCentre, true);
        if (operates_[0])
            operates_[0]->move_position(this, acquire_system_, 0);
    }
}

bool XControl::set_scale_index(int ch, int i, bool zoom, bool notify) {
    // Its cells (the depth and positions that follow it among them) are stored together or not at all.
    hw_repush_if_refused repush{kHwCmdDepth, kHwCmdAcquire};
    osc::store_batch batch;
    if (x_links().check_record_running())
        return false;
    // The limits are checked before anything is stored: an index they would move is refused
    // and the setting stays as it was (a zoom index below the stop minimum would otherwise
    // stay stored, as nothing after this re-checks the zoom record).
    int checked = i, fine = 0;
    check_scale(ch, &checked, &fine, zoom);
    if (checked != i)
        return false;
    XRecordCells& c = cells(ch, zoom);
    const int old = c.scale->get();
    c.scale->set(static_cast<signed char>(i), notify);
    if (i != old) {
        hw_push_command(kHwCmdDepth);
        hw_push_command(kHwCmdAcquire);
    }
    return acquire_system_ ? adjust_master_scale(ch, 0, true) : false;
}

bool XControl::set_scale_time(int ch, bool zoom, bool notify, double t) {
    // Its cells (the depth and positions that follow it among them) are stored together or not at all.
    hw_repush_if_refused repush{kHwCmdDepth, kHwCmdAcquire};
    osc::store_batch batch;
    int i = find_scale_index(t);
    const double e = get_scale_table_time(i);
    if (t > e) {
        // The time sits on the entry (or above the table's end): a fine count left from an
        // earlier setting would show a different time than the one asked for.
        if (get_fine_tuning(ch, zoom))
            cells(ch, zoom).fine->set(0, notify);
        set_scale_index(ch, i, zoom, notify);
        return false;
    }
    if (get_fine_tuning(ch, zoom)) {
        const double step = get_fine_step(i);
        int f = step > 0 ? static_cast<int>(std::trunc((t - e) / (step * 100))) * 100 : 0;
        const bool result = check_scale(ch, &i, &f, zoom);
        XRecordCells& c = cells(ch, zoom);
        c.fine->set(static_cast<short>(f), notify);
        c.scale->set(static_cast<signed char>(i), notify);
        update_scale(ch, 0);
        return result;
    }
    set_scale_index(ch, i, zoom, notify);
    return true;
}

bool XControl::set_fine(int ch, int fine, bool zoom, bool notify) {
    cells(ch, zoom).fine->set(static_cast<short>(std::clamp(fine, -32768, 32767)), notify);
    return acquire_system_ ? adjust_master_scale(ch, 0, true) : false;
}

void XControl::move_position(int ch, int delta) {
    // Its cells (the depth and positions that follow it among them) are stored together or not at all.
    hw_repush_if_refused repush{kHwCmdDepth, kHwCmdAcquire};
    osc::store_batch batch;
    XLinks& l = x_links();
    if (delta != 0 && l.pass_fail_running()) {
        prompt(42);
        return;
    }
    if (delta != 0 && l.check_record_running())
        return;
    if (!operates_[0])
        return;
    if (l.is_scan_running() && get_roll_en() == 1) {
        if (!l.check_record_running())
            cells(ch, false).depth->set(kScreenCentre, true);
        operates_[0]->move_position(this, acquire_system_, 0);
        return;
    }
    operates_[0]->move_position(this, acquire_system_, delta);
}

bool XControl::move_master_position(int ch, int delta) {
    XRecordCells& c = cells(ch, false);
    c.depth->set(c.depth->get() + delta, true);
    check_master_position(ch);
    hw_push_command(kHwCmdDepth);
    x_links().update_trigger_area();
    return true;
}

bool XControl::position_limits(int ch, double* upper, double* lower) {
    if (!acquire_system_)
        return false;
    XLinks& l = x_links();
    const int s = get_scale_index(ch, false);
    const double depth = static_cast<double>(l.get_acquire_depth(s));
    const double half = depth - std::trunc(depth / 2);
    const double st = l.get_sample_interval();
    const double m = static_cast<double>(get_merge(ch, false));
    const double tpp = get_scale_table_time(s) / kPointsPerDiv;
    const double span = m * half * st;
    if (l.get_acq_status() != 0) {
        *upper = kScreenCentre + span / tpp;
        *lower = kScreenCentre - std::max(span, 1e13) / tpp;
    } else {
        DATA_ZOOM_INFO info;
        l.get_source_info(ch, &info);
        const double k = static_cast<double>(info.Trigger);
        const double a = span - (half - k) * st * m;
        *upper = kScreenPoints + a / tpp;
        *lower = (a - depth * st * m) / tpp;
    }
    return true;
}

bool XControl::check_master_position(int ch) {
    double upper = 0, lower = 0;
    if (!position_limits(ch, &upper, &lower))
        return false;
    XRecordCells& c = cells(ch, false);
    const std::int64_t depth = c.depth->get();
    if (depth > upper) {
        c.depth->set(trunc64(upper), true);
        prompt(49);
    } else if (depth < lower) {
        c.depth->set(trunc64(lower), true);
        prompt(49);
    }
    c.time->set((kScreenCentre - c.depth->get()) * get_scale_time(ch, false) / ppd(50), true);
    return true;
}

double XControl::get_max_position_time(int ch) {
    double upper = 0, lower = 0;
    if (!position_limits(ch, &upper, &lower))
        return 0;
    return -(kScreenCentre - std::trunc(upper)) * get_scale_time(ch, false) / ppd(50);
}

double XControl::get_min_position_time(int ch) {
    double upper = 0, lower = 0;
    if (!position_limits(ch, &upper, &lower))
        return 0;
    return -(kScreenCentre - std::trunc(lower)) * get_scale_time(ch, false) / ppd(50);
}

void XControl::apply_extend_mode(int ch, double tl, double tr, std::int64_t xt) {
    std::int64_t delta;
    switch (get_extend_mode()) {
    case EXTEND_LEFT:
        delta = 0 - area_time_to_point(ch, tl);
        break;
    case EXTEND_RIGHT:
        delta = kScreenPoints - area_time_to_point(ch, tr);
        break;
    case EXTEND_TRIGGER:
        delta = xt - area_time_to_point(ch, 0);
        break;
    default:
        return;
    }
    move_position(ch, static_cast<int>(std::clamp<std::int64_t>(delta, INT32_MIN, INT32_MAX)));
}

bool XControl::adjust_zoom_scale(int ch, int steps) {
    // Its cells (the depth and positions that follow it among them) are stored together or not at all.
    hw_repush_if_refused repush{kHwCmdDepth, kHwCmdAcquire};
    osc::store_batch batch;
    XLinks& l = x_links();
    if (steps != 0 && l.check_record_running())
        return false;
    int s = get_scale_index(ch, true);
    const double old = get_scale_time(ch, true);
    const std::int64_t d = get_depth(ch, true);
    int f = 0;
    if (get_fine_tuning(ch, false))
        f = get_fine(ch, true) + steps;
    else
        s += steps;
    const bool result = check_scale(ch, &s, &f, true);
    XRecordCells& c = cells(ch, true);
    c.fine->set(static_cast<short>(f), true);
    c.scale->set(static_cast<signed char>(s), true);
    update_model_record(get_channel_model(ch), get_scale_index(ch, true), true);
    const double nw = get_scale_time(ch, true);
    const double moved = nw != 0 ? (kScreenCentre - d) * old / ppd(50) * ppd(125) / nw : 0;
    const std::int64_t u = kScreenCentre - round64(moved);
    c.depth->set(u, false);
    const int wc = ch >= 0 && ch < 4 ? ch : 0;
    const double main_time = get_scale_time(wc, false);
    const double width = main_time != 0 ? std::trunc(1000 * get_scale_time(wc, true) / main_time) : 1000;
    {
        std::lock_guard<std::mutex> lk(rec_mtx_);
        rec(ch, true).zoom_width = static_cast<std::int16_t>(std::clamp(width, -32768.0, 32767.0));
    }
    adjust_zoom_position(ch, 0);
    c.scale->set(static_cast<signed char>(s), true);
    c.depth->set(u, true);
    hw_push_command(kHwCmdZoomWindow);
    return result;
}

bool XControl::adjust_zoom_position(int ch, int delta) {
    XLinks& l = x_links();
    if (delta != 0 && l.check_record_running())
        return false;
    const double zoom_time = get_scale_time(ch, true);
    const double zoom_table = get_scale_table_time(get_scale_index(ch, true));
    std::int64_t p;
    std::int16_t width;
    {
        std::lock_guard<std::mutex> lk(rec_mtx_);
        p = rec(ch, true).zoom_position + delta;
        width = rec(ch, true).zoom_width;
    }
    const double dt = (kScreenCentre - p) * zoom_time / ppd(50);
    const std::int64_t main_depth = get_depth(ch, false);
    double c;
    bool result = true;
    if (ch >= 0 && ch <= 7) {
        const double main_time = get_scale_time(ch, false);
        c = std::trunc(main_depth + (main_time != 0 ? kPointsPerDiv * dt / main_time : 0));
        const double half = std::trunc(width / 2.0);
        const double main_scale = get_scale_value(ch, false);
        const bool edge_result = is_zoom_enabled() ? get_timebase_select() != TIMEBASE_SELECT_ZOOM : true;
        if (c + half > kScreenPoints) {
            c = kScreenPoints - half;
            p = trunc64(static_cast<float>(kScreenCentre - (c - main_depth) * main_scale / zoom_table));
            result = edge_result;
        } else if (c < half) {
            c = half;
            p = trunc64(static_cast<float>(kScreenCentre - (half - main_depth) * main_scale / zoom_table));
            result = edge_result;
        }
    } else {
        const double r = static_cast<double>(l.get_record_offset(ch, true));
        c = std::trunc(r + (zoom_table != 0 ? kPointsPerDiv * dt / zoom_table : 0));
        const double n = static_cast<double>(l.get_record_count(ch, true));
        DATA_ZOOM_INFO info;
        l.get_main_data_info(ch, &info);
        const double S = (n - std::trunc(n / 2)) * info.SampleTime * info.sample /
                             (zoom_table / kPointsPerDiv) + 500;
        if (c > S + 500) {
            p = trunc64(500 - S);
            c = std::trunc(S + 500);
            result = false;
        } else if (c < 500 - S) {
            p = trunc64(S + 500);
            c = std::trunc(500 - S);
            result = false;
        }
    }
    {
        std::lock_guard<std::mutex> lk(rec_mtx_);
        rec(ch, true).zoom_position = p;
        rec(ch, true).zoom_centre = static_cast<std::int16_t>(std::clamp(c, -32768.0, 32767.0));
    }
    XRecordCells& zc = cells(ch, true);
    zc.depth->set(p, true);
    zc.time->set((kScreenCentre - zc.depth->get()) * get_scale_time(ch, true) / ppd(50), true);
    hw_push_command(kHwCmdZoomWindow);
    return result;
}
