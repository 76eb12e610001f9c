#include "board/sim/fpga/SimReadPath.h"

#include "platform/mono_clock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace osc::sim {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the streams carry little-endian words");

namespace {
constexpr std::uint16_t kAdDataEn = 776;
constexpr std::uint16_t kOffset0 = 286, kOffset1 = 288, kOffset2 = 304;
constexpr std::uint16_t kStepLow = 174, kStepHigh = 176;
constexpr std::uint16_t kCountLow = 1020, kCountHigh = 1022;
constexpr std::uint16_t kInterpEn = 828, kInterpDrop = 826, kInterpStepLow = 830, kInterpStepHigh = 832;
constexpr std::uint16_t kFifoMax = 0x7FFF;
} // namespace

SimReadPath::SimReadPath(SimFpga& fpga) : fpga_(fpga) {
    fpga_.claim(kAdDataEn, kAdDataEn, nullptr, [this](std::uint16_t a, std::uint16_t v) { on_write(a, v); });
    for (int ch = 0; ch < 4; ++ch) {
        const auto key = static_cast<std::uint8_t>(kFirstRecordStream + ch);
        fpga_.set_stream(key, [this, ch](std::uint8_t* dst, std::size_t n) { return fill_record(ch, dst, n); });
        fpga_.set_fifo_count(key, [this, ch] { return record_fifo(ch); });
    }
    for (int k = 0; k < 3; ++k) {
        const auto key = static_cast<std::uint8_t>(kFirstDigitalStream + k);
        fpga_.set_stream(key, [this, k](std::uint8_t* dst, std::size_t n) { return fill_record(4 + k, dst, n); });
        fpga_.set_fifo_count(key, [this] { return record_fifo(4); });
    }
    fpga_.set_stream(kDecoderStream, [this](std::uint8_t* dst, std::size_t n) { return fill_decoder(dst, n); });
    fpga_.set_fifo_count(kDecoderStream, [this] {
        std::lock_guard<std::mutex> lk(mtx_);
        if (stalled_)
            return std::uint16_t{0};
        const auto words = static_cast<std::uint16_t>(std::min<std::size_t>(decoder_.size() / 2, kFifoMax));
        return static_cast<std::uint16_t>(words | (decoder_done_ ? kDecoderDone : 0));
    });
}

void SimReadPath::set_record(int ch, std::vector<std::uint16_t> samples, std::int64_t origin) {
    if (ch < 0 || ch > 3)
        return;
    set_record(ch, samples.empty() ? nullptr : SimRecordData::stored(std::move(samples)), origin);
}

void SimReadPath::set_record(int ch, SimRecordPtr record, std::int64_t origin) {
    if (ch < 0 || ch > 3)
        return;
    SimRecordPtr old;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        old = std::move(records_[ch]);
        records_[ch] = std::move(record);
        origins_[ch] = origin;
    }
    // The old record (megabytes at slow time bases) goes here, outside the lock.
}

void SimReadPath::set_digital_record(std::vector<std::uint16_t> words, std::int64_t origin) {
    SimRecordPtr record = words.empty() ? nullptr : SimRecordData::stored(std::move(words));
    std::lock_guard<std::mutex> lk(mtx_);
    records_[4].swap(record);
    origins_[4] = origin;
}

SimRecordPtr SimReadPath::record_data(int ch, std::int64_t* origin) const {
    std::lock_guard<std::mutex> lk(mtx_);
    if (ch < 0 || ch >= kRecords)
        return nullptr;
    if (origin)
        *origin = origins_[ch];
    return records_[ch];
}

SimStoredWindow SimReadPath::stored_window(int ch, std::int64_t offset, std::uint64_t length) const {
    SimStoredWindow w;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        if (ch < 0 || ch >= kRecords)
            return w;
        w.record = records_[ch];
        w.thin = thin_;
        w.first = static_cast<double>(origins_[ch]) + static_cast<double>(offset) / thin_;
    }
    if (!w.record)
        return w;
    // The stored points within the window: from the first at or after its first point to the
    // last before its end.
    w.start = std::max<std::int64_t>(static_cast<std::int64_t>(std::ceil(w.first)), 0);
    std::int64_t stop = w.record->size();
    if (length > 0)
        stop = std::min<std::int64_t>(static_cast<std::int64_t>(std::ceil(w.first + static_cast<double>(length) / w.thin)),
                                      stop);
    w.count = stop > w.start ? static_cast<std::size_t>(stop - w.start) : 0;
    return w;
}

std::vector<std::uint16_t> SimReadPath::record(int ch, std::int64_t* origin) const {
    const SimRecordPtr r = record_data(ch, origin);
    if (!r)
        return {};
    const std::vector<std::uint16_t>& all = r->points();
    return {all.begin(), all.begin() + r->size()};
}

void SimReadPath::set_record_timing(std::int64_t first_ps, double point_ps) {
    std::lock_guard<std::mutex> lk(mtx_);
    first_ps_ = first_ps;
    point_ps_ = point_ps;
}

void SimReadPath::set_record_thin(std::uint32_t thin) {
    std::lock_guard<std::mutex> lk(mtx_);
    thin_ = thin > 0 ? thin : 1;
}

void SimReadPath::record_timing(std::int64_t* first_ps, double* point_ps) const {
    std::lock_guard<std::mutex> lk(mtx_);
    *first_ps = first_ps_;
    *point_ps = point_ps_;
}

void SimReadPath::clear_decoder() {
    std::lock_guard<std::mutex> lk(mtx_);
    decoder_.clear();
    decoder_done_ = false;
}

void SimReadPath::push_decoder_bytes(const std::uint8_t* bytes, std::size_t n) {
    std::lock_guard<std::mutex> lk(mtx_);
    decoder_.insert(decoder_.end(), bytes, bytes + n);
}

void SimReadPath::set_decoder_done(bool done) {
    std::lock_guard<std::mutex> lk(mtx_);
    decoder_done_ = done;
}

std::size_t SimReadPath::decoder_bytes_waiting() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return decoder_.size();
}

void SimReadPath::set_interp_offset_unit(double points) {
    std::lock_guard<std::mutex> lk(mtx_);
    interp_unit_ = points > 0 ? points : 1.0;
}

void SimReadPath::set_realtime_rate(double sample_rate) {
    std::lock_guard<std::mutex> lk(mtx_);
    realtime_rate_ = sample_rate > 0 ? sample_rate : 0;
}

void SimReadPath::set_stalled(bool stalled) {
    std::lock_guard<std::mutex> lk(mtx_);
    stalled_ = stalled;
}

void SimReadPath::set_stall_after(std::uint64_t words) {
    std::lock_guard<std::mutex> lk(mtx_);
    stall_after_ = words;
}

SimReadWindow SimReadPath::window() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return win_;
}

std::uint64_t SimReadPath::words_delivered() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return cursor_bytes_ / 2;
}

void SimReadPath::on_write(std::uint16_t, std::uint16_t value) {
    const bool on = value != 0;
    bool rising = false;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        rising = on && !ad_data_en_;
        ad_data_en_ = on;
    }
    if (rising)
        latch();
}

void SimReadPath::latch() {
    // Called from the FPGA's write hook, which holds the FPGA's own lock: peek is safe.
    SimReadWindow w;
    const std::uint64_t off = static_cast<std::uint64_t>(fpga_.peek(kOffset0)) |
                              static_cast<std::uint64_t>(fpga_.peek(kOffset1)) << 16 |
                              static_cast<std::uint64_t>(fpga_.peek(kOffset2)) << 32;
    // The offset register is 48 bits wide and signed.
    w.offset = static_cast<std::int64_t>(off << 16) >> 16;
    w.step_code = fpga_.peek(kStepLow) | static_cast<std::uint32_t>(fpga_.peek(kStepHigh)) << 16;
    w.byte_count = fpga_.peek(kCountLow) | static_cast<std::uint32_t>(fpga_.peek(kCountHigh)) << 16;
    w.interpolating = fpga_.peek(kInterpEn) == 1;
    if (w.interpolating) {
        w.drop = static_cast<std::int16_t>(fpga_.peek(kInterpDrop));
        const std::uint32_t inv = fpga_.peek(kInterpStepLow) | static_cast<std::uint32_t>(fpga_.peek(kInterpStepHigh)) << 16;
        w.step = inv / 65536.0 / 100.0;
        if (!(w.step > 0))
            w.step = 1.0;
    } else {
        const double s = (w.step_code >> 4) + (w.step_code & 0xF) / 10.0;
        w.step = s > 0 ? s : 1.0;
    }
    std::lock_guard<std::mutex> lk(mtx_);
    win_ = w;
    cursor_bytes_ = 0;
    latch_ns_ = osc::mono_ns();
}

double SimReadPath::position(int ch, std::uint64_t k) const {
    const auto origin = static_cast<double>(origins_[ch]);
    // The interpolating read is the FPGA's interpolation filter: like the program's own
    // interpolators it starts its output a lead-in into the window (kInterpLeadInPoints).
    // The window counts record points; a thinned record holds every thin-th of them.
    const double thin = static_cast<double>(thin_);
    if (win_.interpolating)
        return origin + (static_cast<double>(win_.offset) * interp_unit_ + kInterpLeadInPoints +
                         (static_cast<double>(k) + win_.drop) * win_.step) / thin;
    return origin + (static_cast<double>(win_.offset) + std::trunc(static_cast<double>(k) * win_.step)) / thin;
}

void SimReadPath::window_words(int r, std::uint64_t k0, std::size_t n, std::uint16_t* out) {
    const SimRecordData* rec = records_[r].get();
    // The memory past the record holds its tail: a window reaching past the last point reads it.
    const std::int64_t size = rec ? rec->extent() : 0;
    if (!win_.interpolating && win_.step == 1.0 && thin_ == 1) {
        // Every point from the window start: the record's own points in one run, filler
        // words where the window lies off the record.
        const std::int64_t start = origins_[r] + win_.offset + static_cast<std::int64_t>(k0);
        const auto words = static_cast<std::int64_t>(n);
        const std::int64_t a = std::clamp<std::int64_t>(-start, 0, words);
        const std::int64_t b = std::clamp<std::int64_t>(size - start, a, words);
        std::fill(out, out + a, kFiller);
        if (b > a)
            rec->read(start + a, static_cast<std::size_t>(b - a), out + a);
        std::fill(out + b, out + words, kFiller);
        return;
    }
    if (!win_.interpolating && thin_ == 1 && win_.step == std::trunc(win_.step)) {
        // Every step-th point from the window start (a decimated read of a long record): one
        // strided run of the record's points, filler words where the window lies off it.
        const auto step = static_cast<std::int64_t>(win_.step);
        const std::int64_t start = origins_[r] + win_.offset + static_cast<std::int64_t>(k0) * step;
        const auto words = static_cast<std::int64_t>(n);
        // Words a .. b - 1 lie on the record: start + k x step in 0 .. size - 1.
        const std::int64_t a = start >= 0 ? 0 : std::min(words, (-start + step - 1) / step);
        const std::int64_t b = start >= size ? a : std::clamp<std::int64_t>((size - 1 - start) / step + 1, a, words);
        std::fill(out, out + a, kFiller);
        if (b > a)
            rec->read_strided(start + a * step, step, static_cast<std::size_t>(b - a), out + a);
        std::fill(out + b, out + words, kFiller);
        return;
    }
    // Where each word lies in the record: a point, or between two, or off the record (filler).
    index_.resize(n);
    frac_.resize(n);
    std::int64_t lo = size, hi = -1;
    for (std::size_t k = 0; k < n; ++k) {
        const double x = position(r, k0 + k);
        if (!(x >= 0) || x >= static_cast<double>(size)) {
            index_[k] = -1;
            continue;
        }
        const auto i = static_cast<std::int64_t>(x);
        frac_[k] = x - static_cast<double>(i);
        index_[k] = i;
        lo = std::min(lo, i);
        hi = std::max(hi, frac_[k] != 0 && i + 1 < size ? i + 1 : i);
    }
    // The points the words need, fetched at once when they lie close together (a dense window).
    const bool dense = hi >= lo && hi - lo + 1 <= static_cast<std::int64_t>(4 * n + 64);
    if (dense) {
        points_.resize(static_cast<std::size_t>(hi - lo + 1));
        rec->read(lo, points_.size(), points_.data());
    } else if (!win_.interpolating && hi >= lo) {
        // A sparse window over a long record fetches only its own points, in runs of evenly
        // spaced ones: a step of whole points and tenths repeats every ten words.
        constexpr std::size_t kPeriod = 10;
        points_.resize(n);
        run_.resize(n);
        for (std::size_t r = 0; r < kPeriod && r < n; ++r) {
            for (std::size_t k = r; k < n;) {
                if (index_[k] < 0) {
                    k += kPeriod;
                    continue;
                }
                const std::int64_t stride =
                    k + kPeriod < n && index_[k + kPeriod] > index_[k] ? index_[k + kPeriod] - index_[k] : 1;
                std::size_t len = 1;
                while (k + len * kPeriod < n &&
                       index_[k + len * kPeriod] == index_[k] + static_cast<std::int64_t>(len) * stride)
                    ++len;
                rec->read_strided(index_[k], stride, len, run_.data());
                for (std::size_t j = 0; j < len; ++j)
                    points_[k + j * kPeriod] = run_[j];
                k += len * kPeriod;
            }
        }
        for (std::size_t k = 0; k < n; ++k)
            out[k] = index_[k] < 0 ? kFiller : points_[k];
        return;
    }
    auto point = [&](std::int64_t i) -> double {
        return dense ? points_[static_cast<std::size_t>(i - lo)] : rec->at(i);
    };
    for (std::size_t k = 0; k < n; ++k) {
        const std::int64_t i = index_[k];
        if (i < 0) {
            out[k] = kFiller;
            continue;
        }
        const double a = point(i);
        if (frac_[k] == 0 || i + 1 >= size) {
            out[k] = static_cast<std::uint16_t>(a);
            continue;
        }
        out[k] = static_cast<std::uint16_t>(std::lround(a + (point(i + 1) - a) * frac_[k]));
    }
}

std::size_t SimReadPath::fill_record(int ch, std::uint8_t* dst, std::size_t n) {
    if (n == 0)
        return 0;
    std::lock_guard<std::mutex> lk(mtx_);
    const std::uint64_t first = cursor_bytes_ / 2;
    const std::size_t count = static_cast<std::size_t>((cursor_bytes_ + n - 1) / 2 - first + 1);
    words_.resize(count);
    window_words(ch < 4 ? ch : 4, first, count, words_.data());
    if (ch < 4) {
        // An analog record's words go out as they are, low byte first: the window's bytes
        // from the cursor on.
        std::memcpy(dst, reinterpret_cast<const std::uint8_t*>(words_.data()) + (cursor_bytes_ & 1), n);
        cursor_bytes_ += n;
        return n;
    }
    for (std::size_t b = 0; b < n; ++b, ++cursor_bytes_) {
        std::uint16_t w = words_[static_cast<std::size_t>(cursor_bytes_ / 2 - first)];
        // The digital streams carry one group's eight levels in the high byte.
        if (ch == 4)
            w = static_cast<std::uint16_t>((w & 0xFF) << 8);
        else if (ch == 5)
            w = static_cast<std::uint16_t>(w & 0xFF00);
        else if (ch == 6)
            w = 0;
        dst[b] = static_cast<std::uint8_t>((cursor_bytes_ & 1) ? w >> 8 : w & 0xFF);
    }
    return n;
}

std::size_t SimReadPath::fill_decoder(std::uint8_t* dst, std::size_t n) {
    std::lock_guard<std::mutex> lk(mtx_);
    for (std::size_t b = 0; b < n; ++b) {
        if (!decoder_.empty()) {
            dst[b] = decoder_.front();
            decoder_.pop_front();
        } else {
            dst[b] = 0;
        }
    }
    return n;
}

std::uint16_t SimReadPath::record_fifo(int) {
    std::lock_guard<std::mutex> lk(mtx_);
    if (stalled_ || !ad_data_en_)
        return 0;
    const std::uint64_t delivered = cursor_bytes_ / 2;
    std::uint64_t waiting = kFifoMax;
    if (stall_after_ > 0)
        waiting = delivered >= stall_after_ ? 0 : std::min<std::uint64_t>(waiting, stall_after_ - delivered);
    if (realtime_rate_ > 0 && waiting > 0) {
        const double elapsed_s = static_cast<double>(osc::mono_ns() - latch_ns_) / 1e9;
        const auto filled = static_cast<std::uint64_t>(elapsed_s * realtime_rate_ / win_.step);
        const std::uint64_t ready = filled > delivered ? filled - delivered : 0;
        waiting = std::max<std::uint64_t>(1, std::min(waiting, ready));
    }
    return static_cast<std::uint16_t>(waiting);
}

SimReadPath& sim_read_path() {
    static SimReadPath path(sim_fpga());
    return path;
}

} // namespace osc::sim
