#include "sim/fpga/SimRecordData.h"

#include <algorithm>

namespace osc::sim {

SimRecordData::SimRecordData(std::vector<std::uint16_t> points)
    : size_(static_cast<std::int64_t>(points.size())), points_(std::move(points)), whole_(true) {}

SimRecordData::SimRecordData(std::int64_t size, Maker make, ExtremesOf extremes)
    : size_(std::max<std::int64_t>(0, size)), make_(std::move(make)), extremes_(std::move(extremes)) {}

const std::vector<std::uint16_t>* SimRecordData::whole() const {
    return whole_.load(std::memory_order_acquire) ? &points_ : nullptr;
}

const std::vector<std::uint16_t>* SimRecordData::whole_for(std::size_t n) const {
    if (const auto* p = whole())
        return p;
    if (size_ > kKeepWholePoints)
        return nullptr;
    const std::int64_t before = made_.fetch_add(static_cast<std::int64_t>(n), std::memory_order_relaxed);
    return before + static_cast<std::int64_t>(n) > size_ ? &points() : nullptr;
}

std::uint16_t SimRecordData::at(std::int64_t i) const {
    if (const auto* p = whole())
        return (*p)[static_cast<std::size_t>(i)];
    std::uint16_t v = 0;
    make_(i, 1, 1, &v);
    return v;
}

void SimRecordData::read(std::int64_t first, std::size_t n, std::uint16_t* out) const {
    if (n == 0)
        return;
    if (const auto* p = whole_for(n)) {
        std::copy_n(p->begin() + first, n, out);
        return;
    }
    make_(first, 1, n, out);
}

void SimRecordData::read_strided(std::int64_t first, std::int64_t stride, std::size_t n, std::uint16_t* out) const {
    if (n == 0)
        return;
    if (const auto* p = whole_for(n)) {
        for (std::size_t k = 0; k < n; ++k)
            out[k] = (*p)[static_cast<std::size_t>(first + static_cast<std::int64_t>(k) * stride)];
        return;
    }
    make_(first, stride, n, out);
}

void SimRecordData::extremes(std::int64_t a, std::int64_t b, int* lo, int* hi) const {
    const std::vector<std::uint16_t>* p = whole();
    if (!p && extremes_ && extremes_(a, b, lo, hi))
        return;
    if (!p && (b - a + 1) * 8 < size_) {
        // A short stretch of a long record: made on its own rather than the record made whole.
        std::vector<std::uint16_t> part(static_cast<std::size_t>(b - a + 1));
        make_(a, 1, part.size(), part.data());
        const auto [mn, mx] = std::minmax_element(part.begin(), part.end());
        *lo = *mn;
        *hi = *mx;
        return;
    }
    if (!p)
        p = &points();
    const auto [mn, mx] = std::minmax_element(p->begin() + a, p->begin() + b + 1);
    *lo = *mn;
    *hi = *mx;
}

const std::vector<std::uint16_t>& SimRecordData::points() const {
    if (const auto* p = whole())
        return *p;
    std::lock_guard<std::mutex> lk(mtx_);
    if (!whole_.load(std::memory_order_relaxed)) {
        points_.resize(static_cast<std::size_t>(size_));
        if (size_ > 0)
            make_(0, 1, points_.size(), points_.data());
        whole_.store(true, std::memory_order_release);
    }
    return points_;
}

} // namespace osc::sim
