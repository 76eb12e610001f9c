#include "base/MeasStatistics.h"

#include "platform/mono_clock.h"

#include <cmath>

namespace osc {
MeasStatisticsLinks& MeasStatistics::links() {
    static MeasStatisticsLinks l;
    return l;
}

MeasStatistics::MeasStatistics(int digits_, int digits2_, bool flag_)
    : digits(digits_), digits2(digits2_), flag(flag_) {
    window.reserve(kReserved);
}

void MeasStatistics::set_limit(std::uint32_t new_limit) {
    reset(new_limit > 0x7FFFFFFFu ? kUnlimited : static_cast<int>(new_limit));
    if (limit != kUnlimited && static_cast<std::size_t>(limit) <= kReserved && window.capacity() != kReserved) {
        std::vector<float>().swap(window);
        window.reserve(kReserved);
    }
}

void MeasStatistics::reset(int new_limit) {
    count = 0;
    limit = new_limit < 0 ? kUnlimited : (new_limit < 1 ? 1 : new_limit);
    current = max = min = mean = deviation = sum = sum_sq = 0;
    window.clear();
    histogram.clear();
    trend.clear();
    sum_d_ = mean_d_ = m2_d_ = 0;
    updates_since_recompute_ = 0;
    truncated_ = false;
    run_min_ = run_max_ = 0;
}

float MeasStatistics::add(float value) {
    const MeasStatisticsLinks& l = links();
    const float r = l.round ? l.round(value, digits, digits2, flag) : value;
    // NaN has no place in the ordered histogram and infinities poison every sum.
    if (!std::isfinite(r))
        return deviation;

    current = r;
    ++count;
    run_min_ = count == 1 || r < run_min_ ? r : run_min_;
    run_max_ = count == 1 || r > run_max_ ? r : run_max_;
    bool left = false;
    float v = 0;
    if (limit != kUnlimited && count > limit && !window.empty()) {
        v = window.front();
        window.erase(window.begin());
        forget(v);
        --count;
        left = true;
    } else if (limit == kUnlimited && window.size() >= kUnlimitedStore) {
        // Storage stays bounded: the older half of the stored values goes in one step.
        const std::size_t drop = kUnlimitedStore / 2;
        for (std::size_t i = 0; i < drop; ++i)
            forget(window[i]);
        window.erase(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(drop));
        truncated_ = true;
    }
    window.push_back(r);
    ++histogram[r];

    const std::int64_t now = mono_ms();
    if (!trend.empty() && now - trend.front().time_ms > kTrendSpanMs - 1)
        trend.pop_front();
    trend.push_back({r, now});

    if (!truncated_ && (count < 2 || window.size() < 2 || histogram.size() < 2)) {
        // Every value in the window equals r.
        sum_d_ = double(count) * r;
        mean_d_ = r;
        m2_d_ = 0;
        updates_since_recompute_ = 0;
        publish();
        return r * r;
    }

    const double n = count;
    const double x = r;
    if (left) {
        // Replace v by x in a window of constant size n.
        const double old_mean = mean_d_;
        const double delta = x - double(v);
        mean_d_ = old_mean + delta / n;
        m2_d_ += delta * ((x - mean_d_) + (double(v) - old_mean));
        sum_d_ += delta;
    } else {
        const double old_mean = mean_d_;
        mean_d_ = old_mean + (x - old_mean) / n;
        m2_d_ += (x - old_mean) * (x - mean_d_);
        sum_d_ += x;
    }
    // Sliding updates drift slowly; a fresh pass once the window has turned over keeps the
    // cost constant per reading and the error bounded.
    if (!truncated_ && ++updates_since_recompute_ >= count)
        recompute();
    publish();
    return deviation;
}

void MeasStatistics::forget(float v) {
    auto it = histogram.find(v);
    if (it != histogram.end() && --it->second <= 0)
        histogram.erase(it);
}

void MeasStatistics::recompute() {
    double s = 0;
    for (float w : window)
        s += w;
    const double m = s / double(window.size());
    double m2 = 0;
    for (float w : window)
        m2 += (w - m) * (w - m);
    sum_d_ = s;
    mean_d_ = m;
    m2_d_ = m2;
    updates_since_recompute_ = 0;
}

void MeasStatistics::publish() {
    if (histogram.empty())
        return;
    min = truncated_ ? run_min_ : histogram.begin()->first;
    max = truncated_ ? run_max_ : histogram.rbegin()->first;
    const double n = count;
    const double m2 = m2_d_ > 0 ? m2_d_ : 0;
    mean = float(mean_d_);
    sum = float(sum_d_);
    sum_sq = float(m2 + n * mean_d_ * mean_d_);
    const double dev = std::sqrt(m2 / n);
    deviation = std::isfinite(dev) ? float(dev) : 0.0f;
}

} // namespace osc
