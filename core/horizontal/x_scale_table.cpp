#include "core/horizontal/x_scale_table.h"

#include "core/hardware/HW_TaskManager.h"
#include "core/horizontal/XLinks.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>

namespace {

constexpr const char* kLabels[kXScaleCount] = {
    "XSCALE_1PS",   "XSCALE_2PS",   "XSCALE_5PS",   "XSCALE_10PS",  "XSCALE_20PS",
    "XSCALE_50PS",  "XSCALE_100PS", "XSCALE_200PS", "XSCALE_500PS", "XSCALE_1NS",
    "XSCALE_2NS",   "XSCALE_5NS",   "XSCALE_10NS",  "XSCALE_20NS",  "XSCALE_50NS",
    "XSCALE_100NS", "XSCALE_200NS", "XSCALE_500NS", "XSCALE_1US",   "XSCALE_2US",
    "XSCALE_5US",   "XSCALE_10US",  "XSCALE_20US",  "XSCALE_50US",  "XSCALE_100US",
    "XSCALE_200US", "XSCALE_500US", "XSCALE_1MS",   "XSCALE_2MS",   "XSCALE_5MS",
    "XSCALE_10MS",  "XSCALE_20MS",  "XSCALE_50MS",  "XSCALE_100MS", "XSCALE_200MS",
    "XSCALE_500MS", "XSCALE_1S",    "XSCALE_2S",    "XSCALE_5S",    "XSCALE_10S",
    "XSCALE_20S",   "XSCALE_50S",   "XSCALE_100S",  "XSCALE_200S",  "XSCALE_500S",
    "XSCALE_1000S",
};

constexpr std::int64_t kPowerOfTwoMerges[] = {16, 8, 4, 2, 1};
constexpr std::int8_t kInitialCachedIndex = XSCALE_1MS;

struct Table {
    std::mutex mtx;  // leaf lock: entries and cached index
    std::array<XScaleEntry, kXScaleCount> entries;
    std::int8_t cached = kInitialCachedIndex;
    Table() { reset(); }
    void reset() {
        for (int i = 0; i < kXScaleCount; ++i) {
            entries[i] = XScaleEntry{};
            entries[i].label = kLabels[i];
            entries[i].time = x_scale_time_ps(i);
        }
        cached = kInitialCachedIndex;
    }
};

Table& table() {
    static Table t;
    return t;
}

int clamp_index(int i) { return i < 0 ? 0 : (i >= kXScaleCount ? kXScaleCount - 1 : i); }

bool pipeline_linked() { return x_links().pipeline_exists(); }

// The entry a reader gets: the current entry is brought up to date first, and an entry
// that was never calculated is calculated for the present depth and rate.
XScaleEntry read_entry(int index) {
    const int i = clamp_index(index);
    Table& t = table();
    bool never;
    {
        std::lock_guard<std::mutex> lk(t.mtx);
        never = t.entries[i].merge == 0;
        if (i == t.cached && !never)
            return t.entries[i];
    }
    if (pipeline_linked()) {
        update_current_pre_sample();
        bool still_never;
        {
            std::lock_guard<std::mutex> lk(t.mtx);
            still_never = t.entries[i].merge == 0;
        }
        if (still_never) {
            XLinks& l = x_links();
            calculate_pre_sample_new(i, l.get_acquire_depth(i), 1000, l.get_points_per_div(),
                                     l.get_sample_interval());
        }
    }
    std::lock_guard<std::mutex> lk(t.mtx);
    XScaleEntry e = t.entries[i];
    if (e.merge <= 0)
        e.merge = 1;  // nothing to calculate from yet: no merging
    return e;
}

} // namespace

const char* get_scale_label(int index) { return kLabels[clamp_index(index)]; }
double get_scale_table_time(int index) { return x_scale_time_ps(clamp_index(index)); }

std::pair<double, double> get_scale_table_time_per_point(int index, double points_per_div) {
    const double time = get_scale_table_time(index);
    return {points_per_div != 0 ? time / points_per_div : 0, time};
}

std::int8_t find_scale_index(double t) {
    for (int i = 0; i < kXScaleCount; ++i)
        if (x_scale_time_ps(i) >= t - 1)
            return static_cast<std::int8_t>(i);
    return kXScaleCount - 1;
}

std::int8_t find_scale_index_below(double t) {
    for (int i = kXScaleCount - 1; i >= 1; --i)
        if (x_scale_time_ps(i) <= t + 1)
            return static_cast<std::int8_t>(i);
    return 0;
}

std::int64_t get_scale_merge(int index) { return read_entry(index).merge; }
double get_scale_real_sample_time(int index) { return read_entry(index).real_sample_time; }
double get_scale_sample_time(int index) { return static_cast<double>(read_entry(index).sample_time); }
XScaleEntry get_scale_entry(int index) { return read_entry(index); }

std::int8_t get_cached_scale_index() {
    std::lock_guard<std::mutex> lk(table().mtx);
    return table().cached;
}

void refresh_pre_sample() {
    if (pipeline_linked())
        update_current_pre_sample();
}

void update_current_pre_sample() {
    XLinks& l = x_links();
    const double interval = l.get_sample_interval();
    const int index = clamp_index(l.current_main_scale_index());
    {
        std::lock_guard<std::mutex> lk(table().mtx);
        table().cached = static_cast<std::int8_t>(index);
    }
    const std::int64_t depth = l.get_acquire_depth(index);
    if (calculate_pre_sample_new(index, depth, 1000, l.get_points_per_div(), interval))
        hw_push_command(kHwCmdAll);
}

bool calculate_pre_sample_new(int index, std::int64_t depth, std::int64_t points,
                              std::int64_t points_per_div, double x) {
    const int i = clamp_index(index);
    const double time = x_scale_time_ps(i);
    const double tpp = points_per_div != 0 ? time / static_cast<double>(points_per_div) : 0;
    std::int64_t merge = 1;
    if (!(tpp <= x || static_cast<double>(points) * tpp <= static_cast<double>(depth) * x) &&
        x > 0 && points > 0) {
        std::int64_t a = depth / points;
        if (a < 1)
            a = 1;
        const auto n = static_cast<std::int64_t>(std::trunc(tpp / x));
        const auto real_sample = static_cast<std::int64_t>(std::trunc(1e12 / x / 156250000.0));
        merge = calulate_real_pre_sample(a, n, real_sample);
        if (merge < 1)
            merge = 1;
    }
    const double real = static_cast<double>(merge) * x;
    const auto sample_time = static_cast<std::int64_t>(std::trunc(x));
    std::lock_guard<std::mutex> lk(table().mtx);
    XScaleEntry& e = table().entries[i];
    e.time_copy = time;
    const bool changed = e.merge != merge || e.real_sample_time != real || e.sample_time != sample_time;
    e.merge = merge;
    e.real_sample_time = real;
    e.sample_time = sample_time;
    return changed;
}

std::int64_t calulate_real_pre_sample(std::int64_t a, std::int64_t b, std::int64_t real_sample) {
    if (a < 1)
        a = 1;
    const double h = std::ceil(static_cast<double>(b) / static_cast<double>(a));
    if (h <= static_cast<double>(real_sample)) {
        if (h > 16) {
            std::printf("calculate_pre_sample error, real_sample = %f, merge = %d, sample_temp = %d\r\n",
                        static_cast<double>(real_sample), 16, static_cast<int>(h));
            return 16;
        }
        std::int64_t best = 1;
        for (std::int64_t m : kPowerOfTwoMerges)
            if (static_cast<double>(m) >= h)
                best = m;
        return best;
    }
    // Smallest power of ten that makes b * v a multiple of a; bounded so that b * v stays
    // inside 64 bits (a ratio with other factors than 2 and 5 never divides).
    std::int64_t v = 1, c = 0;
    int k = 0;
    bool found = false;
    for (;;) {
        if ((b * v) % a == 0) {
            c = b * v / a;
            found = true;
            break;
        }
        if (v > std::numeric_limits<std::int64_t>::max() / 10 ||
            (b > 0 && b > std::numeric_limits<std::int64_t>::max() / (v * 10)))
            break;
        v *= 10;
        ++k;
    }
    bool other_factor = false;
    if (!found) {
        v = 1;
        k = 0;
        c = static_cast<std::int64_t>(h);
        other_factor = true;
    }
    int twos = 0, fives = 0;
    std::int64_t r = c;
    if (c >= 2) {
        while (r % 2 == 0) { r /= 2; ++twos; }
        while (r % 5 == 0) { r /= 5; ++fives; }
        if (r != 1)
            other_factor = true;
    }
    if (!(other_factor && real_sample <= 1)) {
        int j = 0;
        for (std::int64_t s = real_sample; s > 1 && s % 2 == 0; s /= 2)
            ++j;
        if (found && k == 0 && r == 1 && twos >= j && fives + j >= twos)
            return c;
    }
    std::int64_t w = real_sample < c ? real_sample * v : 1;
    while (w > 0) {
        if (c / 5 <= w && w < c / 2) {
            w *= 5;
            break;
        }
        if (2 * w >= c) {
            w *= 2;
            break;
        }
        w *= 10;
        if (w >= c)
            break;
    }
    const std::int64_t merge = v > 0 ? w / v : w;
    return merge > 0 ? merge : 1;
}

void reset_scale_table() {
    std::lock_guard<std::mutex> lk(table().mtx);
    table().reset();
}
