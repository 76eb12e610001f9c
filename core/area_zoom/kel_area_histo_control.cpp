#include "core/area_zoom/kel_area_histo_control.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireModel.h"
#include "core/hardware/DATA_ZOOM_INFO.h"
#include "base/TaskRegistry.h"
#include "core/horizontal/XControl.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "core/area_zoom/kel_area_trans.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kTaskPeriodUs = 100000;
constexpr double kLimit = 1e6;
constexpr const char* kLabels[10] = {"Sample", "Peaks",  "Max",  "Min",       "PK_PK",
                                     "Mean",   "Median", "Mode", "Bin Width", "Sigma"};

} // namespace

struct kel_area_histo_control::Cells {
    struct Values {
        std::uint8_t is_on = 0, type = 0, ch_id = 0, is_statistics = 0, draw_count = 0;
        double left = -2e-6, right = 2e-6, top = 0.4, bottom = -0.4;
    } v;
    template <class T>
    static DataCellIO<T>* cell(int storage, const char* name, T* value, T def, T lo, T hi) {
        return newDataCellIO<T>(storage, name, value, def, lo, hi, clamp_to_limits<T>);
    }
    // In this order: the settings files list them by it.
    std::unique_ptr<DataCellIO<std::uint8_t>> is_on{
        cell<std::uint8_t>(CELL_STORE_FILE, "histo_is_on", &v.is_on, 0, 0, 1)};
    std::unique_ptr<DataCellIO<std::uint8_t>> type{
        cell<std::uint8_t>(CELL_STORE_FILE, "histo_type", &v.type, 0, 0, 255)};
    std::unique_ptr<DataCellIO<std::uint8_t>> ch_id{
        cell<std::uint8_t>(CELL_STORE_FILE, "histo_ch_id", &v.ch_id, 0, 0, 255)};
    std::unique_ptr<DataCellIO<std::uint8_t>> is_statistics{
        cell<std::uint8_t>(CELL_STORE_FILE, "histo_is_statistics", &v.is_statistics, 0, 0, 1)};
    std::unique_ptr<DataCellIO<std::uint8_t>> draw_count{
        cell<std::uint8_t>(CELL_STORE_VOLATILE, "histo_draw_count", &v.draw_count, 0, 0, 255)};
    std::unique_ptr<DataCellIO<double>> left{cell(CELL_STORE_FILE, "histo_left_time", &v.left, -2e-6, -kLimit, kLimit)};
    std::unique_ptr<DataCellIO<double>> right{cell(CELL_STORE_FILE, "histo_right_time", &v.right, 2e-6, -kLimit, kLimit)};
    std::unique_ptr<DataCellIO<double>> top{cell(CELL_STORE_FILE, "histo_top_voltage", &v.top, 0.4, -kLimit, kLimit)};
    std::unique_ptr<DataCellIO<double>> bottom{
        cell(CELL_STORE_FILE, "histo_bottom_voltage", &v.bottom, -0.4, -kLimit, kLimit)};

    template <class T>
    static void restore(const std::unique_ptr<DataCellIO<T>>& c) {
        c->set(*c->default_value(), false);
    }
    void restore_defaults() {
        for (auto* c : {&is_on, &type, &ch_id, &is_statistics, &draw_count})
            restore(*c);
        for (auto* c : {&left, &right, &top, &bottom})
            restore(*c);
    }
};

void kel_area_histo_control::bind(kel_obj* obj, std::uint16_t mask) {
    if (!cells_ || !obj)
        return;
    Cells& c = *cells_;
    DataCellBase* const all[] = {c.is_on.get(), c.type.get(), c.ch_id.get(), c.is_statistics.get(),
                                 c.draw_count.get(), c.left.get(), c.right.get(), c.top.get(), c.bottom.get()};
    for (int i = 0; i < 9; ++i)
        if (mask & (1u << i))
            all[i]->bind(obj);
}

// What one pass needs, taken outside the lock: the region in columns and codes and the
// conversions of the source channel, linear in the column and the code.
struct kel_area_histo_control::Region {
    int ch = 0;
    int xl = 0, xr = 0;  // columns 0..999
    int yb = 0, yt = 0;  // codes
    Linear time;         // seconds of a column
    Linear volts;        // volts of a code
    double column_width = 0, code_height = 0;
    double depth = 500;  // trigger column: reference of the horizontal moments
    double data_position = 0;  // position recorded with the data: reference of the vertical ones
};

kel_area_histo_control::kel_area_histo_control() = default;

kel_area_histo_control& kel_area_histo_control::instance() {
    static auto* h = new kel_area_histo_control();  // lives for the process
    return *h;
}

void kel_area_histo_control::init() {
    if (cells_)
        return;
    cells_ = std::make_unique<Cells>();
    if (TaskRegistry* t = TaskRegistry::instance())
        t->task_register(this, &kel_area_histo_control::update_snap, kTaskPeriodUs, 1, -1, "update_snap");
    clear_data();
}

void kel_area_histo_control::reset_for_test() {
    kel_area_histo_control& h = instance();
    if (h.cells_)
        h.cells_->restore_defaults();
    std::lock_guard<std::mutex> lk(h.mtx_);
    h.clear_locked();
}

// ---- cells -----------------------------------------------------------------------------

#define HISTO_GET(c, def) (cells_ ? cells_->c->get() : (def))
std::uint8_t kel_area_histo_control::get_is_on() { return HISTO_GET(is_on, 0); }
std::uint8_t kel_area_histo_control::get_type() { return HISTO_GET(type, 0); }
std::uint8_t kel_area_histo_control::get_ch_id() { return HISTO_GET(ch_id, 0); }
std::uint8_t kel_area_histo_control::get_is_statistics() { return HISTO_GET(is_statistics, 0); }
std::uint8_t kel_area_histo_control::get_draw_count() { return HISTO_GET(draw_count, 0); }
double kel_area_histo_control::get_left_time() { return HISTO_GET(left, -2e-6); }
double kel_area_histo_control::get_right_time() { return HISTO_GET(right, 2e-6); }
double kel_area_histo_control::get_top_voltage() { return HISTO_GET(top, 0.4); }
double kel_area_histo_control::get_bottom_voltage() { return HISTO_GET(bottom, -0.4); }
#undef HISTO_GET

int kel_area_histo_control::get_left_x() { return static_cast<int>(get_x_index_from_time(get_ch_id(), get_left_time())); }
int kel_area_histo_control::get_right_x() {
    return static_cast<int>(get_x_index_from_time(get_ch_id(), get_right_time()));
}
int kel_area_histo_control::get_top_adc() {
    return static_cast<int>(get_y_adc_from_voltage(get_ch_id(), get_top_voltage()));
}
int kel_area_histo_control::get_bottom_adc() {
    return static_cast<int>(get_y_adc_from_voltage(get_ch_id(), get_bottom_voltage()));
}

void kel_area_histo_control::set_is_on(std::uint8_t v, bool notify) {
    clear_data();
    if (cells_)
        cells_->is_on->set(v, notify);
}
void kel_area_histo_control::set_type(std::uint8_t v, bool notify) {
    clear_data();
    if (cells_)
        cells_->type->set(v, notify);
}
void kel_area_histo_control::set_ch_id(std::uint8_t v, bool notify) {
    clear_data();
    if (cells_)
        cells_->ch_id->set(v, notify);
}
void kel_area_histo_control::set_is_statistics(std::uint8_t v, bool notify) {
    if (cells_)
        cells_->is_statistics->set(v, notify);
}

namespace {
double limit_time(int ch, double t) {
    const double hi = get_time_from_x(ch, 1000), lo = get_time_from_x(ch, 0);
    return t > hi ? hi : t < lo ? lo : t;
}
double limit_volts(int ch, double v) {
    const double hi = get_voltage_from_y_adc(ch, 4048), lo = get_voltage_from_y_adc(ch, 48);
    return v > hi ? hi : v < lo ? lo : v;
}
} // namespace

void kel_area_histo_control::set_left_time(double t, bool notify) {
    if (!cells_)
        return;
    cells_->left->set(std::min(limit_time(get_ch_id(), t), get_right_time()), notify);
    clear_data();
}
void kel_area_histo_control::set_right_time(double t, bool notify) {
    if (!cells_)
        return;
    cells_->right->set(std::max(limit_time(get_ch_id(), t), get_left_time()), notify);
    clear_data();
}
void kel_area_histo_control::set_top_voltage(double v, bool notify) {
    if (!cells_)
        return;
    cells_->top->set(std::max(limit_volts(get_ch_id(), v), get_bottom_voltage()), notify);
    clear_data();
}
void kel_area_histo_control::set_bottom_voltage(double v, bool notify) {
    if (!cells_)
        return;
    cells_->bottom->set(std::min(limit_volts(get_ch_id(), v), get_top_voltage()), notify);
    clear_data();
}

void kel_area_histo_control::move_left(int points, bool notify) {
    set_left_time(get_left_time() + get_time_from_x_delta(get_ch_id(), points), notify);
}
void kel_area_histo_control::move_right(int points, bool notify) {
    set_right_time(get_right_time() + get_time_from_x_delta(get_ch_id(), points), notify);
}
void kel_area_histo_control::move_horizontal(int points, bool notify) {
    move_left(points, notify);
    move_right(points, notify);
}
void kel_area_histo_control::move_top(int codes, bool notify) {
    set_top_voltage(get_top_voltage() + get_voltage_from_y_delta(get_ch_id(), codes), notify);
}
void kel_area_histo_control::move_bottom(int codes, bool notify) {
    set_bottom_voltage(get_bottom_voltage() + get_voltage_from_y_delta(get_ch_id(), codes), notify);
}
void kel_area_histo_control::move_vertical(int codes, bool notify) {
    move_top(codes, notify);
    move_bottom(codes, notify);
}

void kel_area_histo_control::default_win() {
    const int ch = get_ch_id();
    const double dt = get_time_from_x_delta(ch, 125), dv = get_voltage_from_y_delta(ch, 500);
    set_left_time(-2 * dt, true);
    set_right_time(2 * dt, true);
    set_bottom_voltage(-2 * dv, true);
    set_top_voltage(2 * dv, true);
    clear_data();
}

// ---- data ------------------------------------------------------------------------------

void kel_area_histo_control::clear_locked() {
    total_ = 0;
    hor_sum_ = hor_sumsq_ = ver_sum_ = ver_sumsq_ = 0;
    hor_.fill(0);
    ver_.fill(0);
    stats_hor_ = histo_statistics{};
    stats_ver_ = histo_statistics{};
}

void kel_area_histo_control::bump_draw_count() {
    if (cells_)
        cells_->draw_count->set(static_cast<std::uint8_t>(cells_->draw_count->get() + 1), true);
}

void kel_area_histo_control::clear_data() {
    {
        std::lock_guard<std::mutex> lk(mtx_);
        clear_locked();
    }
    bump_draw_count();
}

std::optional<histo_statistics> kel_area_histo_control::get_statistics() {
    const int type = get_type();
    if (type != 0 && type != 1)
        return std::nullopt;
    std::lock_guard<std::mutex> lk(mtx_);
    return type == 0 ? stats_hor_ : stats_ver_;
}

kel_area_histo_control::HorBins kel_area_histo_control::get_hor_bins() {
    std::lock_guard<std::mutex> lk(mtx_);
    return hor_;
}
kel_area_histo_control::VerBins kel_area_histo_control::get_ver_bins() {
    std::lock_guard<std::mutex> lk(mtx_);
    return ver_;
}
std::uint64_t kel_area_histo_control::get_total() {
    std::lock_guard<std::mutex> lk(mtx_);
    return total_;
}

kel_area_histo_control::Region kel_area_histo_control::region() {
    Region r;
    r.ch = get_ch_id();
    r.xl = std::min(get_left_x(), kColumns - 1);
    r.xr = std::min(get_right_x(), kColumns - 1);
    r.yb = get_bottom_adc();
    r.yt = get_top_adc();
    r.time.a = get_time_from_x(r.ch, 0);
    r.time.b = (get_time_from_x(r.ch, 1000) - r.time.a) / 1000;
    r.volts.a = get_voltage_from_y_adc(r.ch, 0);
    r.volts.b = get_voltage_from_y_delta(r.ch, 1);
    r.column_width = get_time_from_x_delta(r.ch, 1);
    r.code_height = r.volts.b;
    if (XControl* x = get_x_controller())
        r.depth = static_cast<double>(x->get_depth(r.ch, false));
    if (AcquireControl* a = get_acquire_controller())
        if (const AcquireModel* m = a->get_model(r.ch))
            r.data_position = m->data.position;
    return r;
}

namespace {

// The statistics of accumulated bins over [lo, hi], the shared steps of both types. `min_hits`
// is the count a bin needs to mark the region's extremes.
template <std::size_t N>
void derive(histo_statistics& s, const std::array<std::uint64_t, N>& bins, const std::array<std::uint64_t, N>& pass,
            int lo, int hi, std::uint64_t total, double reference, double& sum, double& sumsq,
            std::uint64_t min_hits, const std::function<double(double)>& value, double bin_width) {
    s.sample = total;
    std::size_t m = 0;
    std::uint64_t peak = 0;
    for (std::size_t k = 0; k < N; ++k)
        if (bins[k] > peak) {
            peak = bins[k];
            m = k;
        }
    s.peaks = peak;
    for (int k = lo; k <= hi; ++k)
        if (bins[k] >= min_hits) {
            s.min = value(k);
            break;
        }
    for (int k = hi; k >= lo; --k)
        if (bins[k] >= min_hits) {
            s.max = value(k);
            break;
        }
    s.pk_pk = s.max - s.min;
    for (int k = lo; k <= hi; ++k) {
        const double w = k - reference;
        sum += w * static_cast<double>(pass[k]);
        sumsq += w * w * static_cast<double>(pass[k]);
    }
    const double n = static_cast<double>(total);
    const double mean = sum / n;
    s.mean = value(reference + mean);
    int occupied = 0;
    for (int k = lo; k <= hi; ++k)
        occupied += bins[k] != 0;
    int median = -1, seen = 0;
    for (int k = lo; k <= hi && median < 0; ++k)
        if (bins[k] != 0 && ++seen >= occupied / 2)
            median = k;
    s.median = value(median < 0 ? 0 : median);
    s.mode = value(static_cast<double>(m));
    s.bin_width = bin_width;
    // Rounding can leave a zero spread a hair below 0: that is no spread, not an undefined one.
    double variance = mean * mean + sumsq / n - 2 * mean * sum / n;
    if (variance < 0)
        variance = 0;
    s.sigma = std::sqrt(variance) * bin_width;
}

} // namespace

void kel_area_histo_control::collect_hor(const Region& r) {
    AcquireControl* a = get_acquire_controller();
    const float* buf = a ? a->get_main_disp_buffer(r.ch) : nullptr;
    const DATA_ZOOM_INFO* info = a ? a->get_main_disp_info(r.ch) : nullptr;
    if (!buf || !info)
        return;
    const double s = info->sample;
    float values[kColumns];
    std::memcpy(values, buf, sizeof values);

    std::lock_guard<std::mutex> lk(mtx_);
    hor_pass_.fill(0);
    for (int i = std::max(r.xl, 0); i <= r.xr; ++i)
        if (values[i] >= r.yb && values[i] <= r.yt) {
            hor_pass_[i] = static_cast<std::uint64_t>(static_cast<double>(hor_pass_[i]) + s);
            total_ = static_cast<std::uint64_t>(static_cast<double>(total_) + s);
        }
    for (int i = 0; i < kColumns; ++i)
        hor_[i] += hor_pass_[i];
    const Linear t = r.time;
    derive(stats_hor_, hor_, hor_pass_, std::max(r.xl, 0), r.xr, total_, r.depth, hor_sum_, hor_sumsq_, 2,
           [t](double k) { return t.at(k); }, r.column_width);
}

void kel_area_histo_control::collect_ver(const Region& r) {
    AcquireControl* a = get_acquire_controller();
    const float* wave = a ? a->get_main_wave_buffer(r.ch) : nullptr;
    const DATA_ZOOM_INFO* info = a ? a->get_main_disp_info(r.ch) : nullptr;
    if (!wave || !info)
        return;
    const std::int64_t from_l = info->FromLeft, from_r = info->FromRight, d = info->Right - info->Left;
    auto clamp_index = [&](std::int64_t i) { return std::clamp(i, from_l, std::max(from_l, from_r)); };
    std::int64_t end = from_l, start = from_l;
    if (d >= 1 && r.xr - info->Left >= 1)
        end = clamp_index(from_l + (from_r - from_l) * (r.xr - info->Left) / d);
    if (d > 0 && r.xl - info->Left > 0)
        start = clamp_index(from_l + (r.xl - info->Left) * (from_r - from_l) / d);
    // Never past the record buffer, whatever the record description says.
    start = std::max<std::int64_t>(start, 0);
    end = std::min<std::int64_t>(end, AcquireModel::kWaveBufferPoints - 1);
    std::vector<float> codes;
    if (end >= start) {
        codes.assign(wave + start, wave + end + 1);
        a->scale_trace_to_screen(r.ch, codes.data(), static_cast<int>(codes.size()));
    }

    std::lock_guard<std::mutex> lk(mtx_);
    ver_pass_.fill(0);
    for (float c : codes)
        if (c >= r.yb && c <= r.yt) {
            ++ver_pass_[static_cast<std::size_t>(c)];
            ++total_;
        }
    for (int i = 0; i < kCodes; ++i)
        ver_[i] += ver_pass_[i];
    const Linear v = r.volts;
    derive(stats_ver_, ver_, ver_pass_, std::max(r.yb, 0), std::min(r.yt, kCodes - 1), total_, r.data_position,
           ver_sum_, ver_sumsq_, 1, [v](double k) { return v.at(k); }, r.code_height);
}

void kel_area_histo_control::update_snap() {
    if (get_is_on() == 0)
        return;
    const int type = get_type();
    AcquireControl* a = get_acquire_controller();
    const int ch = get_ch_id();
    if (a && a->get_acq_status() != ACQ_STATUS_STOP && a->is_data_valid(ch) && (type == 0 || type == 1)) {
        const Region r = region();
        type == 0 ? collect_hor(r) : collect_ver(r);
    }
    bump_draw_count();
}

// ---- remote reply ------------------------------------------------------------------------

int kel_area_histo_control::format_result_block(char* buf, std::size_t size) {
    if (!buf || size == 0)
        return -1;
    buf[0] = 0;
    std::string text;
    for (const char* l : kLabels) {
        text += l;
        text += ',';
    }
    text.back() = '\n';
    const std::optional<histo_statistics> st = get_statistics();
    const histo_statistics s = st.value_or(histo_statistics{});
    const std::uint64_t total = get_total();
    char item[40];
    for (double v : {static_cast<double>(s.sample), static_cast<double>(s.peaks)}) {
        std::snprintf(item, sizeof item, "%.6e,", v);
        text += item;
    }
    // No statistics without hits (and none for a type without them).
    const bool values = st && total != 0;
    for (double v : {s.max, s.min, s.pk_pk, s.mean, s.median, s.mode, s.bin_width, s.sigma}) {
        if (values)
            std::snprintf(item, sizeof item, "%.6e,", v);
        else
            std::snprintf(item, sizeof item, "--,");
        text += item;
    }
    text.back() = '\n';
    // "#9", nine digits, then the two line feeds and the two rows: the count covers every byte
    // behind the digits, so a block reader takes the whole table.
    const std::size_t n = text.size();
    if (13 + n + 1 > size)
        return -1;
    std::snprintf(buf, size, "#9%09zu\n\n", n + 2);
    std::memcpy(buf + 13, text.c_str(), n + 1);
    return static_cast<int>(13 + n);
}
