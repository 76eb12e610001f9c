#include "board/sim/fpga/SimRecordData.h"

#include <algorithm>
#include <cstring>

namespace osc::sim {
namespace {

// Stretches of at most kSliceRun points are sliced from their points; longer ones are split
// unless their extremes lie on one side of the level. A stretch found to cross the level is
// split only while it is longer than kSliceSplit points, and once kSliceCrossings such stretches
// in a row crossed it the rest of the window is made point by point: on a wave that crosses
// often the extremes cost more than the points they spare.
constexpr std::int64_t kSliceSplit = 2048;
constexpr int kSliceCrossings = 8;

void slice_points(const std::uint16_t* points, std::size_t n, int level, std::uint8_t* out) {
    for (std::size_t k = 0; k < n; ++k)
        out[k] = points[k] >= level ? 1 : 0;
}

} // namespace

SimRecordData::SimRecordData(std::vector<std::uint16_t> points, std::int64_t tail)
    : size_(static_cast<std::int64_t>(points.size())), tail_(std::clamp<std::int64_t>(tail, 0, size_)),
      points_(std::move(points)), whole_(true) {}

SimRecordData::SimRecordData(std::int64_t extent, Maker make, ExtremesOf extremes, ExtremesRunOf extremes_run,
                             std::int64_t tail)
    : size_(std::max<std::int64_t>(0, extent)), tail_(std::clamp<std::int64_t>(tail, 0, size_)),
      make_(std::move(make)), extremes_(std::move(extremes)), extremes_run_(std::move(extremes_run)) {}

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

void SimRecordData::at_strided(std::int64_t first, std::int64_t stride, std::size_t n, std::uint16_t* out) const {
    if (n == 0)
        return;
    if (const auto* p = whole()) {
        for (std::size_t k = 0; k < n; ++k)
            out[k] = (*p)[static_cast<std::size_t>(first + static_cast<std::int64_t>(k) * stride)];
        return;
    }
    make_(first, stride, n, out);
}

void SimRecordData::read(std::int64_t first, std::size_t n, std::uint16_t* out) const {
    if (n == 0)
        return;
    if (const auto* p = whole_for(n)) {
        std::copy_n(p->begin() + first, n, out);
        return;
    }
    if (size_ > kKeepWholePoints) {
        read_blocks(first, n, out);
        return;
    }
    make_(first, 1, n, out);
}

void SimRecordData::read_blocks(std::int64_t first, std::size_t n, std::uint16_t* out) const {
    const std::int64_t end = first + static_cast<std::int64_t>(n);
    std::lock_guard<std::mutex> lk(mtx_);
    if (blocks_.empty()) {
        const auto count = static_cast<std::size_t>((size_ + kBlockPoints - 1) / kBlockPoints);
        blocks_.resize(count);
        block_made_.assign(count, MadeSpan{});
    }
    for (std::int64_t a = first; a < end;) {
        const auto b = static_cast<std::size_t>(a / kBlockPoints);
        const std::int64_t block_first = static_cast<std::int64_t>(b) * kBlockPoints;
        const std::int64_t block_size = std::min(kBlockPoints, size_ - block_first);
        const std::int64_t e = std::min(end, block_first + block_size);
        std::uint16_t* to = out + (a - first);
        if (!blocks_[b] && kept_points_ + block_size <= kKeepWholePoints) {
            blocks_[b].reset(new std::uint16_t[static_cast<std::size_t>(block_size)]);
            kept_points_ += block_size;
        }
        MadeSpan& made = block_made_[b];
        std::uint16_t* kept = blocks_[b].get();
        if (kept && made.end > made.first && (a > made.end || e < made.first))
            kept = nullptr;  // apart from what the block holds: made on its own
        if (!kept) {
            make_(a, 1, static_cast<std::size_t>(e - a), to);
            a = e;
            continue;
        }
        // The block grows from what it holds to what is read: each point made once.
        if (made.end <= made.first) {
            make_(a, 1, static_cast<std::size_t>(e - a), kept + (a - block_first));
            made = MadeSpan{a, e};
        } else {
            if (a < made.first)
                make_(a, 1, static_cast<std::size_t>(made.first - a), kept + (a - block_first));
            if (e > made.end)
                make_(made.end, 1, static_cast<std::size_t>(e - made.end), kept + (made.end - block_first));
            made = MadeSpan{std::min(made.first, a), std::max(made.end, e)};
        }
        std::copy_n(kept + (a - block_first), static_cast<std::size_t>(e - a), to);
        a = e;
    }
}

void SimRecordData::read_strided(std::int64_t first, std::int64_t stride, std::size_t n, std::uint16_t* out) const {
    if (n == 0)
        return;
    if (stride == 1) {
        read(first, n, out);
        return;
    }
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

void SimRecordData::extremes_run(std::int64_t first, std::int64_t width, std::size_t n, int* lo, int* hi) const {
    if (n == 0)
        return;
    std::vector<std::uint8_t> known(n, 0);
    if (!whole() && extremes_run_)
        extremes_run_(first, width, n, lo, hi, known.data());
    for (std::size_t k = 0; k < n; ++k) {
        if (known[k])
            continue;
        const std::int64_t a = first + static_cast<std::int64_t>(k) * width;
        extremes(a, a + width - 1, &lo[k], &hi[k]);
    }
}

void SimRecordData::slice(std::int64_t first, std::size_t n, int level, std::uint8_t* out) const {
    if (n == 0)
        return;
    if (const auto* p = whole()) {
        slice_points(p->data() + first, n, level, out);
        return;
    }
    Slicing sl;
    sl.level = level;
    slice_made(first, first + static_cast<std::int64_t>(n) - 1, out, sl);
}

void SimRecordData::slice_made(std::int64_t a, std::int64_t b, std::uint8_t* out, Slicing& sl) const {
    const std::int64_t n = b - a + 1;
    int lo = 0, hi = 0;
    const auto run = static_cast<std::int64_t>(kSliceRun);
    const bool ask = n > run && extremes_ && sl.crossings < kSliceCrossings;
    const bool known = ask && extremes_(a, b, &lo, &hi);
    if (known && (lo >= sl.level || hi < sl.level)) {
        sl.crossings = 0;
        std::memset(out, lo >= sl.level ? 1 : 0, static_cast<std::size_t>(n));
        return;
    }
    if (known && n <= kSliceSplit)
        ++sl.crossings;
    if (ask && (n > kSliceSplit || !known)) {
        // A long stretch across the level, or one whose extremes are not known: its halves may tell.
        const std::int64_t mid = a + n / 2;
        slice_made(a, mid - 1, out, sl);
        slice_made(mid, b, out + (mid - a), sl);
        return;
    }
    for (std::int64_t k0 = 0; k0 < n; k0 += run) {
        const auto len = static_cast<std::size_t>(std::min(run, n - k0));
        make_(a + k0, 1, len, sl.scratch);
        slice_points(sl.scratch, len, sl.level, out + k0);
    }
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
