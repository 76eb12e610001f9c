#include "board/sim/fpga/SimDisplayEngine.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace osc::sim {

namespace {

constexpr std::uint16_t kOpen = 64, kInterp[2] = {106, 240}, kStart[2] = {110, 264}, kEnd[2] = {112, 266};
constexpr std::uint16_t kSampleLow[2] = {108, 242}, kSampleHigh[2] = {788, 790};
// channel_mode: 2 while the converter runs in quad mode (three or four channels, or any with the
// digital channels on); the image then carries the channel in bits 7..6 whatever the number of
// open analog channels.
constexpr std::uint16_t kChannelMode = 50;
constexpr std::uint16_t kQuadMode = 2;
constexpr std::uint16_t kLaGroups = 114;
constexpr std::uint16_t kScanFlag = 104, kRollData = 1;
constexpr std::uint16_t kPersist = 118, kVectors = 206, kInvert = 208, kGainEn = 216;
constexpr std::uint16_t kOffset[2][3] = {{152, 154, 296}, {156, 158, 298}};
constexpr std::uint16_t kPosGap[2][2] = {{162, 164}, {236, 238}};
constexpr std::uint16_t kMapGap[2][2] = {{230, 232}, {268, 270}};
constexpr std::uint16_t kDc[4] = {218, 220, 1028, 1030};
constexpr std::uint16_t kGain[2][4] = {{222, 224, 226, 228}, {1056, 1058, 1060, 1062}};
constexpr std::uint16_t kFineOffset[2][4] = {{256, 260, 1416, 1420}, {1048, 1052, 1408, 1412}};
constexpr std::uint16_t kExpEn = 272, kXyEn = 274, kXyCh = 276;
constexpr std::uint16_t kDrawPulse = 778;

// Points per column of a gap code: integer part in the high bits, tenths in the low nibble.
double gap_points(std::uint32_t code) {
    const double g = (code >> 4) + (code & 0xF) / 10.0;
    return g > 0 ? g : 1.0;
}

} // namespace

SimDisplayEngine::SimDisplayEngine(SimFpga& fpga) : fpga_(fpga), image_(kImageBytes, 0), xy_(kXyBytes, 0) {
    fpga_.set_stream(kStream, [this](std::uint8_t* dst, std::size_t n) { return fill_stream(dst, n); });
    // A redraw pulse draws the stored records again with the registers as they are now (a
    // stopped instrument shows its last record at a new timebase or position this way). The
    // program consumes the interrupts pending while the enable is high; the finished drawing
    // reports itself with an interrupt once the enable falls.
    fpga_.claim(kDrawPulse, kDrawPulse, nullptr, [this](std::uint16_t, std::uint16_t value) {
        bool finished = false;
        {
            std::lock_guard<std::mutex> lk(mtx_);
            if (value != 0) {
                dirty_ = true;
                drawing_ = true;
                use_capture_regs_ = false;
            } else {
                finished = drawing_;
                drawing_ = false;
            }
        }
        if (finished)
            fpga_.raise_irq();
    });
}

void SimDisplayEngine::set_record(int ch, std::vector<std::uint16_t> codes, std::int64_t trigger_index) {
    set_record(ch, codes.empty() ? nullptr : SimRecordData::stored(std::move(codes)), trigger_index);
}

void SimDisplayEngine::set_record(int ch, SimRecordPtr codes, std::int64_t trigger_index, std::uint32_t thin) {
    if (ch < 0 || ch > 3)
        return;
    // The engine draws an acquisition as the registers stood when it completed: a later
    // change (a new timebase) must not redraw the old record in the new window.
    const Regs r = read_regs();
    std::lock_guard<std::mutex> lk(mtx_);
    records_[ch] = std::move(codes);
    trigger_[ch] = trigger_index;
    thin_[ch] = thin > 0 ? thin : 1;
    capture_regs_ = r;
    records_quad_ = r.quad;
    use_capture_regs_ = true;
    dirty_ = true;
}

void SimDisplayEngine::set_interp_offset_unit(double points) {
    std::lock_guard<std::mutex> lk(mtx_);
    interp_unit_ = points > 0 ? points : 1.0;
}

SimDisplayEngine::Regs SimDisplayEngine::read_regs() const {
    Regs r{};
    auto u32 = [this](std::uint16_t lo, std::uint16_t hi) {
        return fpga_.peek(lo) | static_cast<std::uint32_t>(fpga_.peek(hi)) << 16;
    };
    r.open = fpga_.peek(kOpen);
    r.quad = (fpga_.peek(kChannelMode) & 0xFF) == kQuadMode;
    r.digital = (fpga_.peek(kLaGroups) & 3u) != 0;
    r.roll = fpga_.peek(kScanFlag) == kRollData;
    r.invert = fpga_.peek(kInvert);
    r.gain_en = fpga_.peek(kGainEn);
    r.persist = fpga_.peek(kPersist);
    r.vectors = fpga_.peek(kVectors);
    r.exp_en = fpga_.peek(kExpEn);
    r.xy_en = fpga_.peek(kXyEn);
    r.xy_ch = fpga_.peek(kXyCh);
    for (int ch = 0; ch < 4; ++ch)
        r.dc[ch] = fpga_.peek(kDc[ch]);
    for (int z = 0; z < 2; ++z) {
        for (int ch = 0; ch < 4; ++ch) {
            r.gain[z][ch] = fpga_.peek(kGain[z][ch]);
            r.offset[z][ch] = static_cast<std::int32_t>(u32(kFineOffset[z][ch], kFineOffset[z][ch] + 2));
        }
        const std::uint64_t off = static_cast<std::uint64_t>(u32(kOffset[z][0], kOffset[z][1])) |
                                  static_cast<std::uint64_t>(fpga_.peek(kOffset[z][2])) << 32;
        r.ddr_offset[z] = static_cast<std::int64_t>(off << 16) >> 16; // 48 bits, signed
        r.pos_gap[z] = u32(kPosGap[z][0], kPosGap[z][1]);
        r.map_gap[z] = u32(kMapGap[z][0], kMapGap[z][1]);
        r.sample[z] = u32(kSampleLow[z], kSampleHigh[z]);
        r.start[z] = fpga_.peek(kStart[z]);
        r.end[z] = fpga_.peek(kEnd[z]);
        r.interp[z] = fpga_.peek(kInterp[z]);
    }
    return r;
}

SimDisplayEngine::Window SimDisplayEngine::window_of(const Regs& r, int z) {
    Window w{};
    w.offset = r.ddr_offset[z];
    w.interpolating = r.interp[z] == 1;
    w.gap = gap_points(r.pos_gap[z]) * gap_points(r.map_gap[z]);
    w.step = r.sample[z] ? r.sample[z] / 65536.0 / 100.0 : 1.0;
    w.first = r.start[z];
    // The end register holds the end column - 2 whenever the window spans two columns or more.
    w.last = r.end[z] >= r.start[z] ? std::min(r.end[z] + 1, kColumns - 1) : -1;
    return w;
}

SimDisplayEngine::Window SimDisplayEngine::stored_window(const Window& w, bool roll, int ch, double* base) const {
    const double thin = thin_[ch];
    Window s = w;
    s.gap = w.gap / thin;
    s.step = w.step / thin;
    // An interpolating window counts its offset in the read path's unit and draws from the
    // interpolation filter's output, which starts a lead-in into the window.
    const double offset = w.interpolating ? static_cast<double>(w.offset) * interp_unit_ + kInterpLeadInPoints
                                          : static_cast<double>(w.offset);
    // Roll data is laid out back from its newest point, the end of the stored record.
    const double origin = roll && records_[ch] ? static_cast<double>(records_[ch]->size()) : static_cast<double>(trigger_[ch]);
    *base = origin + offset / thin;
    return s;
}

double SimDisplayEngine::map_code(const Regs& r, int ch, double code, int z) {
    const double dc = r.dc[ch];
    const double gain = (r.gain_en >> ch) & 1 ? r.gain[z][ch] / 256.0 : 1.0;
    const double d = (code - dc) * gain;
    return ((r.invert >> ch) & 1 ? dc - d : dc + d) + r.offset[z][ch];
}

void SimDisplayEngine::column_run(const SimRecordData& rec, double start, const Window& w, int first_col,
                                   bool lasts, ColumnRun* run) {
    run->lo.clear();
    run->hi.clear();
    run->last.clear();
    const auto gap = static_cast<std::int64_t>(w.gap);
    if (w.interpolating || w.gap < 1 || static_cast<double>(gap) != w.gap || w.last < first_col ||
        start != std::floor(start))
        return;
    const auto base = static_cast<std::int64_t>(start);
    // Column j holds points base + j x gap .. base + (j + 1) x gap - 1.
    const std::int64_t size = rec.size();
    std::int64_t j0 = first_col - w.first, j1 = w.last - w.first;
    j0 = std::max(j0, base >= 0 ? j0 : (-base + gap - 1) / gap);
    j1 = std::min(j1, size - base < gap ? j0 - 1 : (size - base) / gap - 1);
    if (j1 < j0)
        return;
    const auto n = static_cast<std::size_t>(j1 - j0 + 1);
    run->from = static_cast<int>(j0);
    run->lo.resize(n);
    run->hi.resize(n);
    rec.extremes_run(base + j0 * gap, gap, n, run->lo.data(), run->hi.data());
    if (lasts) {
        // Their last points end evenly spaced: one strided run (a made record then makes them
        // together, not one by one).
        run->last.resize(n);
        rec.at_strided(base + (j0 + 1) * gap - 1, gap, n, run->last.data());
    }
}

void SimDisplayEngine::draw_channel(const Regs& r, int ch, int z, const Placement& p,
                                    std::vector<std::uint32_t>& hits) const {
    if (!records_[ch] || records_[ch]->empty())
        return;
    const SimRecordData& rec = *records_[ch];
    double base = 0;
    const Window w = stored_window(window_of(r, z), r.roll, ch, &base);
    const bool vectors = r.vectors != 0;
    auto row_of = [&](double code) {
        return p.row_base + p.half +
               static_cast<int>(std::floor((2048.0 - map_code(r, ch, code, z)) / p.codes_per_row));
    };
    auto mark = [&](int col, int a, int b) {
        if (a > b)
            std::swap(a, b);
        a = std::max(a, p.row_base);
        b = std::min(b, p.row_base + 2 * p.half - 1);
        for (int row = a; row <= b; ++row)
            hits.push_back(static_cast<std::uint32_t>(row * kColumns + col));
    };
    bool have_prev = false;
    int prev_row = 0;
    const int first_col = std::max(w.first, 0);
    ColumnRun run;
    column_run(rec, base, w, first_col, true, &run);
    for (int col = first_col; col <= w.last; ++col) {
        ColumnCodes c{};
        if (!column_codes(rec, base, w, col - w.first, &c, run)) {
            have_prev = false;
            continue;
        }
        if (w.interpolating) {
            const int row = row_of(c.last);
            mark(col, vectors && have_prev ? prev_row : row, row);
            prev_row = row;
            have_prev = true;
            continue;
        }
        int r1 = row_of(c.lo), r2 = row_of(c.hi);
        if (vectors && have_prev) {
            r1 = std::min({r1, r2, prev_row});
            r2 = std::max({row_of(c.lo), r2, prev_row});
        }
        mark(col, r1, r2);
        prev_row = row_of(c.last);
        have_prev = true;
    }
}

bool SimDisplayEngine::column_codes(const SimRecordData& rec, double base, const Window& w, int j,
                                    ColumnCodes* out, const ColumnRun& run) {
    const std::int64_t size = rec.size();
    if (w.interpolating) {
        const double x = base + j * w.step;
        if (x < 0 || x > static_cast<double>(size - 1))
            return false;
        const auto i = static_cast<std::int64_t>(x);
        const double f = x - static_cast<double>(i);
        std::uint16_t pair[2] = {0, 0};
        rec.read(i, i + 1 < size ? 2 : 1, pair);
        const double code = i + 1 < size ? pair[0] + (pair[1] - static_cast<double>(pair[0])) * f : pair[0];
        *out = {code, code, code};
        return true;
    }
    std::int64_t a = static_cast<std::int64_t>(std::floor(base + j * w.gap));
    std::int64_t b = static_cast<std::int64_t>(std::floor(base + (j + 1) * w.gap)) - 1;
    b = std::max(a, b);
    a = std::max<std::int64_t>(a, 0);
    b = std::min(b, size - 1);
    if (a > b)
        return false;
    if (run.has(j)) {
        const auto k = static_cast<std::size_t>(j - run.from);
        *out = {double(run.lo[k]), double(run.hi[k]), double(run.last.empty() ? rec.at(b) : run.last[k])};
        return true;
    }
    int lo = 0, hi = 0;
    rec.extremes(a, b, &lo, &hi);
    *out = {double(lo), double(hi), double(rec.at(b))};
    return true;
}

void SimDisplayEngine::column_extremes(int ch, std::vector<float>& minima, std::vector<float>& maxima) const {
    minima.assign(kColumns, FLT_MAX);
    maxima.assign(kColumns, FLT_MAX);
    if (ch < 0 || ch > 3)
        return;
    const Regs now = read_regs();
    std::lock_guard<std::mutex> lk(mtx_);
    const Regs& r = use_capture_regs_ ? capture_regs_ : now;
    if (!records_[ch] || records_[ch]->empty())
        return;
    const SimRecordData& rec = *records_[ch];
    double base = 0;
    const Window w = stored_window(window_of(r, 0), r.roll, ch, &base);
    ColumnRun run;
    column_run(rec, base, w, std::max(w.first, 0), false, &run);
    for (int col = std::max(w.first, 0); col <= w.last; ++col) {
        ColumnCodes c{};
        if (!column_codes(rec, base, w, col - w.first, &c, run))
            continue;
        // Mirroring swaps which end of the column is the lower one.
        const double a = map_code(r, ch, c.lo, 0), b = map_code(r, ch, c.hi, 0);
        minima[static_cast<std::size_t>(col)] = static_cast<float>(std::min(a, b));
        maxima[static_cast<std::size_t>(col)] = static_cast<float>(std::max(a, b));
    }
}

void SimDisplayEngine::draw_xy(const Regs& r, std::vector<std::uint16_t>& hits) const {
    int xs = -1, ys = -1;
    for (int ch = 0; ch < 4; ++ch)
        if ((r.xy_ch >> ch) & 1) {
            if (xs < 0)
                xs = ch;
            else if (ys < 0)
                ys = ch;
        }
    if (xs < 0 || ys < 0)
        return;
    if (!records_[xs] || !records_[ys])
        return;
    const std::vector<std::uint16_t>& x = records_[xs]->points();
    const std::vector<std::uint16_t>& y = records_[ys]->points();
    const auto n = static_cast<std::size_t>(std::min(records_[xs]->size(), records_[ys]->size()));
    for (std::size_t i = 0; i < n; ++i) {
        const int col = static_cast<int>(std::floor((map_code(r, xs, x[i], 0) - 48.0) / 20.0));
        const int row = static_cast<int>(std::floor((map_code(r, ys, y[i], 0) - 48.0) / 20.0));
        if (col >= 0 && col < kXySize && row >= 0 && row < kXySize)
            ++hits[static_cast<std::size_t>(row) * kXySize + col];
    }
}

namespace {

// A hit count becomes an intensity: half brightness for one hit, brighter with more.
int intensity(std::uint32_t count, int max) {
    return static_cast<int>(std::min<std::uint32_t>(max, max / 2 + 16 * count));
}

} // namespace

void SimDisplayEngine::render_locked(const Regs& r) {
    dirty_ = false;
    cursor_ = 0;
    const int open = r.open & 0xF;
    int n = 0;
    for (int ch = 0; ch < 4; ++ch)
        n += (open >> ch) & 1;
    if (r.quad && n > 0)
        n = 4;
    layers_ = n;
    open_ = open;
    if (r.persist == 0) {
        std::fill(image_.begin(), image_.end(), 0);
        std::fill(xy_.begin(), xy_.end(), 0);
    }
    const int max = n <= 1 ? 255 : n == 2 ? 127 : 63;
    int high = -1;
    for (int ch = 3; ch >= 0 && high < 0; --ch)
        if ((open >> ch) & 1)
            high = ch;
    // Per channel: the byte's layer bits and the value they leave for the intensity.
    auto layer_bits = [&](int ch) -> int {
        if (n <= 1)
            return 0;
        if (n == 2)
            return ch == high ? 0x80 : 0;
        return ch << 6;
    };
    auto layer_of = [&](std::uint8_t byte) -> int {
        if (n <= 1)
            return -2; // any channel
        if (n == 2)
            return byte & 0x80 ? high : -3;
        return byte >> 6;
    };
    std::vector<std::uint32_t>& hits = hits_;
    const bool split = r.exp_en != 0;
    for (int ch = 0; ch < 4; ++ch) {
        if (!((open >> ch) & 1))
            continue;
        hits.clear();
        if (split) {
            draw_channel(r, ch, 0, {0, 50, 40}, hits);
            draw_channel(r, ch, 1, {100, 50, 40}, hits);
        } else {
            draw_channel(r, ch, 0, {0, 100, 20}, hits);
        }
        const int bits = layer_bits(ch);
        const int one_hit = intensity(1, max);
        for (const std::uint32_t i : hits) {
            const std::uint8_t old = image_[i];
            int base = 0;
            if (old && r.persist != 0) {
                const int owner = layer_of(old);
                const bool same = owner == -2 || owner == ch || (owner == -3 && ch != high);
                if (same)
                    base = old & max;
            }
            const int v = std::min(max, base + one_hit);
            image_[i] = static_cast<std::uint8_t>(bits | std::max(v, 1));
        }
    }
    if (r.xy_en) {
        std::vector<std::uint16_t> xy_hits(kXyBytes, 0);
        draw_xy(r, xy_hits);
        for (std::size_t i = 0; i < kXyBytes; ++i)
            if (xy_hits[i])
                xy_[i] = static_cast<std::uint8_t>(
                    std::min(255, (r.persist ? xy_[i] : 0) + intensity(xy_hits[i], 255)));
    }
}

void SimDisplayEngine::render() {
    const Regs r = read_regs();
    std::lock_guard<std::mutex> lk(mtx_);
    render_locked(r);
}

std::size_t SimDisplayEngine::fill_stream(std::uint8_t* dst, std::size_t n) {
    const Regs r = read_regs();
    std::lock_guard<std::mutex> lk(mtx_);
    if (cursor_ == 0 && dirty_) {
        Regs use = use_capture_regs_ ? capture_regs_ : r;
        if (use_capture_regs_) {
            use.quad = records_quad_;
        } else {
            // A redraw of the stored records: stopping writes the mode of the channels with
            // data (dual for two) while the program's colour table stays in the quad form
            // beside the digital channels, and a recorded channel closed while stopped leaves
            // the converter's quad mode standing over the two channels still drawn. The form
            // follows what is drawn now, as the program's colour table does.
            int open = 0;
            for (int ch = 0; ch < 4; ++ch)
                open += (use.open >> ch) & 1;
            use.quad = use.digital || open >= 3;
        }
        render_locked(use);
    }
    const std::size_t total = kImageBytes + (r.xy_en ? kXyBytes : 0);
    cursor_ %= total;
    // The stream runs through the image, then the XY picture, and wraps: copied in runs.
    for (std::size_t b = 0; b < n;) {
        const bool in_image = cursor_ < kImageBytes;
        const std::uint8_t* src = in_image ? image_.data() + cursor_ : xy_.data() + (cursor_ - kImageBytes);
        const std::size_t run = std::min(n - b, (in_image ? kImageBytes : total) - cursor_);
        std::copy_n(src, run, dst + b);
        b += run;
        cursor_ = (cursor_ + run) % total;
    }
    return n;
}

std::vector<std::uint8_t> SimDisplayEngine::image() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return image_;
}

std::vector<std::uint8_t> SimDisplayEngine::xy_image() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return xy_;
}

int SimDisplayEngine::layers() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return layers_;
}

SimDisplayEngine& sim_display_engine() {
    static SimDisplayEngine part(sim_fpga());
    return part;
}

} // namespace osc::sim
