#pragma once
// One channel's DDR record as the read path and the display engine hold it. A record is either
// stored point by point, or kept as the way to make its points: a capture's record of millions
// of points is then made only where it is read (a read window, a screen column), and made whole
// only when a reader asks for all of it. Either way a point reads the same.
//
// Shared between its readers (std::shared_ptr<const SimRecordData>); every member may be called
// from any thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace osc::sim {

// The FPGA's interpolation filter (an interpolating read and an interpolating drawing alike)
// starts its output this many record points into its window: the lead-in that the program's
// mapping puts before the first point it wants (half its 20-point margin).
inline constexpr double kInterpLeadInPoints = 10;

class SimRecordData {
public:
    // Points first + k x stride (k < n, all inside the record, stride >= 1) into out[k].
    using Maker = std::function<void(std::int64_t first, std::int64_t stride, std::size_t n, std::uint16_t* out)>;
    // The lowest and the highest point of a .. b (inclusive, inside the record), worked out
    // without making every point; false when it cannot tell, the points are then looked at.
    using ExtremesOf = std::function<bool(std::int64_t a, std::int64_t b, int* lo, int* hi)>;
    // The same for n stretches side by side (first + k x width .. first + (k + 1) x width - 1)
    // in one go: known[k] set where it could tell, the others are worked out one by one.
    using ExtremesRunOf = std::function<void(std::int64_t first, std::int64_t width, std::size_t n, int* lo, int* hi,
                                             std::uint8_t* known)>;

    // `tail` of the points lie past the record's end: the memory holds them after it (the
    // margin the depth register asks for), so that a read window reaching past the last point
    // reads signal there. size() counts the record's own points, extent() every point held;
    // the members below take points anywhere within the extent.
    explicit SimRecordData(std::vector<std::uint16_t> points, std::int64_t tail = 0);
    SimRecordData(std::int64_t extent, Maker make, ExtremesOf extremes = {}, ExtremesRunOf extremes_run = {},
                  std::int64_t tail = 0);
    SimRecordData(const SimRecordData&) = delete;
    SimRecordData& operator=(const SimRecordData&) = delete;

    static std::shared_ptr<const SimRecordData> stored(std::vector<std::uint16_t> points, std::int64_t tail = 0) {
        return std::make_shared<const SimRecordData>(std::move(points), tail);
    }

    std::int64_t size() const { return size_ - tail_; }
    std::int64_t extent() const { return size_; }
    bool empty() const { return size() == 0; }
    std::uint16_t at(std::int64_t i) const;
    // Points first .. first + n - 1, which must lie inside the record.
    void read(std::int64_t first, std::size_t n, std::uint16_t* out) const;
    // Points first + k x stride (k < n), which must lie inside the record.
    void read_strided(std::int64_t first, std::int64_t stride, std::size_t n, std::uint16_t* out) const;
    // at() of the points first + k x stride (k < n, inside the record) in one go: a made record
    // makes them together, and, as at(), they do not count towards making it whole.
    void at_strided(std::int64_t first, std::int64_t stride, std::size_t n, std::uint16_t* out) const;
    // The lowest and highest point of a .. b (inclusive, inside the record).
    void extremes(std::int64_t a, std::int64_t b, int* lo, int* hi) const;
    // extremes() of the n stretches first + k x width .. first + (k + 1) x width - 1 (width >= 1,
    // all inside the record) into lo[k] and hi[k]: a screen's columns of a whole number of points.
    void extremes_run(std::int64_t first, std::int64_t width, std::size_t n, int* lo, int* hi) const;
    // Whether the points first .. first + n - 1 (inside the record) reach `level`: out[k] is 1
    // when point first + k >= level, else 0. A made record is split where its extremes tell a
    // stretch lies wholly on one side of the level, and only the points about each crossing
    // are made: a window of millions of points costs what its edges cost, and reads as its
    // points would.
    void slice(std::int64_t first, std::size_t n, int level, std::uint8_t* out) const;
    // Whether every point is at hand (stored, or made whole already).
    bool is_whole() const { return whole() != nullptr; }
    // Every point held, the tail too; a made record is made whole once and kept while the
    // record lives.
    const std::vector<std::uint16_t>& points() const;

    // A made record of at most this many points whose reads have made more points than it
    // holds (a stopped record read again and again: by a remote client, by each screen) is
    // made whole then and kept, so that later reads copy instead of making them anew.
    static constexpr std::int64_t kKeepWholePoints = std::int64_t{1} << 22;
    // A longer record keeps the points its reads made, in blocks of this many points, up to
    // kKeepWholePoints points in all: a block holds one stretch, grown by the reads next to it
    // (pages side by side), so a stopped record's pages read again by a remote client are
    // copied, and every point is made once.
    static constexpr std::int64_t kBlockPoints = std::int64_t{1} << 15;

private:
    const std::vector<std::uint16_t>* whole() const;
    // The whole record when it is at hand, or when the n points about to be made would take
    // the points made so far past the record's size (and it is small enough to keep).
    const std::vector<std::uint16_t>* whole_for(std::size_t n) const;
    // A slice makes at most this many points at a time.
    static constexpr std::size_t kSliceRun = 256;
    struct Slicing {
        int level = 0;
        int crossings = 0;  // short stretches in a row that crossed the level
        std::uint16_t scratch[kSliceRun];
    };
    void slice_made(std::int64_t a, std::int64_t b, std::uint8_t* out, Slicing& sl) const;
    // Points first .. first + n - 1 of a record too long to keep whole, block by block.
    void read_blocks(std::int64_t first, std::size_t n, std::uint16_t* out) const;

    std::int64_t size_ = 0; // every point held, the tail included
    std::int64_t tail_ = 0;
    Maker make_;
    ExtremesOf extremes_;
    ExtremesRunOf extremes_run_;
    mutable std::mutex mtx_;
    mutable std::vector<std::uint16_t> points_;
    mutable std::atomic<bool> whole_{false};  // points_ holds every point (never reset once set)
    mutable std::atomic<std::int64_t> made_{0};  // points made by the reads so far
    // The blocks of a long record (under mtx_), and the stretch of record points each holds.
    struct MadeSpan {
        std::int64_t first = 0, end = 0;
    };
    mutable std::vector<std::unique_ptr<std::uint16_t[]>> blocks_;
    mutable std::vector<MadeSpan> block_made_;
    mutable std::int64_t kept_points_ = 0;
};

using SimRecordPtr = std::shared_ptr<const SimRecordData>;

} // namespace osc::sim
