#include "board/sim/fpga/SimSearchEngine.h"

#include "board/sim/fpga/SimBusSignals.h"
#include "board/sim/fpga/SimFpga.h"
#include "board/sim/fpga/SimReadPath.h"
#include "platform/fpga_registers.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace osc::sim {
namespace {

constexpr std::uint16_t kRegOffset0 = fpga_reg::mso_ddr_offsetL;
constexpr std::uint16_t kRegOffset1 = fpga_reg::mso_ddr_offsetH;
constexpr std::uint16_t kRegOffset2 = fpga_reg::mso_ddr_offsetT;
constexpr std::uint16_t kRegUpper = fpga_reg::Dcd_Soft1_cmpCH1, kRegLower = fpga_reg::Dcd_Soft2_cmpCH1;
constexpr std::uint16_t kRegLengthLow = fpga_reg::dcd_read_length_l;
constexpr std::uint16_t kRegLengthHigh = fpga_reg::dcd_read_length_h;
constexpr std::uint16_t kRegWidthLow = fpga_reg::dcd_read_param_l;
constexpr std::uint16_t kRegWidthHigh = fpga_reg::dcd_read_param_h;
constexpr std::uint16_t kRegEnable = fpga_reg::dcd_read_enable;
constexpr std::uint16_t kRegSelect = fpga_reg::decode_type, kRegSource = fpga_reg::search_code;
constexpr std::uint16_t kRegType = fpga_reg::search_type;
constexpr std::uint16_t kRegConfig = fpga_reg::search_config;
constexpr std::uint16_t kRegMaxLow = fpga_reg::search_time_max_l;
constexpr std::uint16_t kRegMaxHigh = fpga_reg::search_time_max_h;
constexpr std::uint16_t kRegMinLow = fpga_reg::search_time_min_l;
constexpr std::uint16_t kRegMinHigh = fpga_reg::search_time_min_h;
constexpr std::uint16_t kRegSymbols = fpga_reg::search_ch_state;
constexpr std::uint16_t kRegEdgeNum = fpga_reg::search_edge_num;
constexpr int kSources = 20;
constexpr int kRecordBytes = 20;
constexpr std::size_t kUnitBytes = 16;

enum Symbol : std::uint8_t { kHigh = 0, kLow = 1, kAny = 2, kRise = 3, kFall = 4 };

using Level = std::vector<std::uint8_t>;
using Events = std::vector<SimSearchEvent>;

bool compare(int cond, std::uint64_t w, std::uint32_t lo, std::uint32_t hi) {
    switch (cond) {
    case 0: return w > lo;
    case 1: return w < hi;
    case 2: return w >= lo && w <= hi;
    default: return w < lo || w > hi;
    }
}

// Runs of equal values: (first index, value) at each change, the first at 0.
struct Run {
    std::size_t at;
    std::size_t len;
    std::uint8_t value;
};

std::vector<Run> runs(const Level& v) {
    std::vector<Run> out;
    for (std::size_t i = 0; i < v.size();) {
        std::size_t j = i;
        while (j < v.size() && v[j] == v[i])
            ++j;
        out.push_back({i, j - i, v[i]});
        i = j;
    }
    return out;
}

// Edges of a level line: the index of the first point after the change.
bool edge_at(const Level& v, std::size_t i, int slope) {
    if (i == 0 || i >= v.size() || v[i] == v[i - 1])
        return false;
    const bool rising = v[i] > v[i - 1];
    return slope == 0 ? rising : slope == 1 ? !rising : true;
}

void add(Events& out, std::size_t a, std::size_t b) {
    out.push_back({static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(std::max(a, b))});
}

void edges(const Level& v, int slope, Events& out) {
    for (std::size_t i = 1; i < v.size(); ++i)
        if (edge_at(v, i, slope))
            add(out, i, i);
}

// Complete runs (bounded by changes on both sides) of `value`, with cond on their length.
void pulses(const Level& v, std::uint8_t value, int cond, const SimSearchRegs& r, Events& out) {
    const std::vector<Run> rs = runs(v);
    for (std::size_t k = 1; k + 1 < rs.size(); ++k)
        if (rs[k].value == value && compare(cond, rs[k].len, r.time_min, r.time_max))
            add(out, rs[k].at, rs[k].at + rs[k].len - 1);
}

void slopes(const Level& band, int slope, int cond, const SimSearchRegs& r, Events& out) {
    const std::vector<Run> rs = runs(band);
    for (std::size_t k = 1; k + 1 < rs.size(); ++k) {
        if (rs[k].value != 1)
            continue;
        const bool rising = rs[k - 1].value == 0 && rs[k + 1].value == 2;
        const bool falling = rs[k - 1].value == 2 && rs[k + 1].value == 0;
        const bool want = slope == 0 ? rising : slope == 1 ? falling : rising || falling;
        if (want && compare(cond, rs[k].len, r.time_min, r.time_max))
            add(out, rs[k].at, rs[k].at + rs[k].len - 1);
    }
}

void runts(const Level& band, bool negative, int cond, const SimSearchRegs& r, Events& out) {
    const std::vector<Run> rs = runs(band);
    const std::uint8_t outside = negative ? 2 : 0;
    for (std::size_t k = 1; k + 1 < rs.size(); ++k)
        if (rs[k].value == 1 && rs[k - 1].value == outside && rs[k + 1].value == outside &&
            (cond == 0 || compare(cond - 1, rs[k].len, r.time_min, r.time_max)))
            add(out, rs[k].at, rs[k].at + rs[k].len - 1);
}

void windows(const Level& band, int edge, int cond, const SimSearchRegs& r, Events& out) {
    for (std::size_t i = 1; i < band.size(); ++i) {
        const bool was_in = band[i - 1] == 1, in = band[i] == 1;
        if (cond == 0 && was_in && !in && (edge > 1 || (edge == 0) == (band[i] == 2)))
            add(out, i, i);
        else if (cond == 1 && !was_in && in)
            add(out, i, i);
    }
    if (cond < 2)
        return;
    for (const Run& run : runs(band))
        if (run.at > 0 && (run.value == 1) == (cond == 3) && run.len >= std::max<std::uint32_t>(r.time_min, 1))
            add(out, run.at, run.at + r.time_min);
}

void delays(const Level& a, const Level& b, const SimSearchRegs& r, Events& out) {
    const int cond = (r.config >> 4) & 3;
    const int e1 = r.config & 1, e2 = (r.config >> 11) & 1;
    std::size_t j = 1;
    for (std::size_t i = 1; i < a.size(); ++i) {
        if (!edge_at(a, i, e1))
            continue;
        j = std::max(j, i);
        while (j < b.size() && !edge_at(b, j, e2))
            ++j;
        if (j >= b.size())
            return;
        if (compare(cond, j - i, r.time_min, r.time_max))
            add(out, i, j);
    }
}

void timeouts(const Level& v, int which, const SimSearchRegs& r, Events& out) {
    const std::uint32_t t = std::max<std::uint32_t>(r.time_min, 1);
    for (const Run& run : runs(v))
        if (run.at > 0 && run.len >= t && (which > 1 || run.value == (which == 0 ? 1 : 0)))
            add(out, run.at, run.at + t);
}

std::uint8_t symbol(const SimSearchRegs& r, int src) {
    return static_cast<std::uint8_t>((r.symbols >> (3 * src)) & 7u);
}

// 1 where every H and L symbol holds (sources without a line do not count).
Level pattern_holds(const SimSearchRegs& r, const std::vector<SimSearchLine>& lines, std::size_t n) {
    Level ok(n, 1);
    for (int s = 0; s < kSources && s < static_cast<int>(lines.size()); ++s) {
        const std::uint8_t sym = symbol(r, s);
        const Level& v = lines[static_cast<std::size_t>(s)].level;
        if ((sym != kHigh && sym != kLow) || v.empty())
            continue;
        for (std::size_t i = 0; i < n; ++i)
            ok[i] = ok[i] && i < v.size() && v[i] == (sym == kHigh ? 1 : 0);
    }
    return ok;
}

void setup_hold(const Level& data, const Level& clock, const SimSearchRegs& r, Events& out) {
    const int slope = r.config & 1, cond = (r.config >> 4) & 3;
    std::vector<std::size_t> data_edges;
    for (std::size_t i = 1; i < data.size(); ++i)
        if (edge_at(data, i, 2))
            data_edges.push_back(i);
    for (std::size_t c = 1; c < clock.size(); ++c) {
        if (!edge_at(clock, c, slope))
            continue;
        for (std::size_t d : data_edges) {
            const bool setup = d <= c && c - d < r.time_min;
            const bool hold = d > c && d - c < r.time_min;
            if ((cond == 0 && setup) || (cond == 1 && hold) || (cond >= 2 && (setup || hold)))
                add(out, std::min(c, d), std::max(c, d));
        }
    }
}

void nth_edges(const Level& v, const SimSearchRegs& r, Events& out) {
    const int slope = r.config > 1 ? 2 : r.config;
    const std::size_t n = std::max<std::uint16_t>(r.edge_num, 1);
    std::size_t last_edge = 0, count = 0;
    bool armed = false;
    for (std::size_t i = 1; i < v.size(); ++i) {
        if (v[i] == v[i - 1])
            continue;
        if (i - last_edge >= std::max<std::uint32_t>(r.time_min, 1)) {
            armed = true;
            count = 0;
        }
        last_edge = i;
        if (armed && edge_at(v, i, slope) && ++count == n) {
            add(out, i, i);
            armed = false;
        }
    }
}

std::size_t line_length(const std::vector<SimSearchLine>& lines) {
    std::size_t n = 0;
    for (const SimSearchLine& l : lines)
        n = std::max(n, l.level.size());
    return n;
}

// The sources a condition reads (bit s for source s): the pattern and duration types every
// source with an H or L symbol, the pattern type its edge source too.
std::uint32_t used_sources(const SimSearchRegs& r) {
    const auto bit = [](int s) { return s >= 0 && s < kSources ? 1u << s : 0u; };
    const int s0 = r.source, s1 = (r.config >> 6) & 0x1F;
    switch (r.type) {
    case 5:
    case 8: return bit(s0) | bit(s1);
    case 7:
    case 10: {
        std::uint32_t m = r.type == 10 ? bit(s0) : 0;
        for (int s = 0; s < kSources; ++s)
            if (symbol(r, s) == kHigh || symbol(r, s) == kLow)
                m |= bit(s);
        return m;
    }
    default: return bit(s0);
    }
}

// The slope, runt and window types judge a source by its band between the two comparators.
bool uses_band(std::uint16_t type) { return type >= 2 && type <= 4; }

} // namespace

std::vector<SimSearchEvent> SimSearchEngine::detect(const SimSearchRegs& r, const std::vector<SimSearchLine>& lines) {
    static const SimSearchLine none;
    const auto line = [&](int s) -> const SimSearchLine& {
        return s >= 0 && s < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(s)] : none;
    };
    const int cond = (r.config >> 4) & 3;
    const int s0 = r.source;
    const int s1 = (r.config >> 6) & 0x1F;
    Events out;
    switch (r.type) {
    case 0: edges(line(s0).level, r.config > 1 ? 2 : r.config, out); break;
    case 1: pulses(line(s0).level, (r.config >> 3) & 1 ? 0 : 1, cond, r, out); break;
    case 2: slopes(line(s0).band, r.config & 3, cond, r, out); break;
    case 3: runts(line(s0).band, (r.config >> 3) & 1, cond, r, out); break;
    case 4: windows(line(s0).band, r.config & 3, cond, r, out); break;
    case 5: delays(line(s0).level, line(s1).level, r, out); break;
    case 6: timeouts(line(s0).level, r.config, r, out); break;
    case 7: pulses(pattern_holds(r, lines, line_length(lines)), 1, cond, r, out); break;
    case 8: setup_hold(line(s1).level, line(s0).level, r, out); break;
    case 9: nth_edges(line(s0).level, r, out); break;
    case 10: {
        const Level ok = pattern_holds(r, lines, line_length(lines));
        const std::uint8_t sym = symbol(r, s0);
        const bool edge_symbol = sym == kRise || sym == kFall;
        const Level& v = line(s0).level;
        for (std::size_t i = 1; i < ok.size(); ++i) {
            const bool hit = edge_symbol ? ok[i] && edge_at(v, i, r.config == 1 ? 1 : 0) : ok[i] && !ok[i - 1];
            if (hit)
                add(out, i, i);
        }
        break;
    }
    default: break;
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const SimSearchEvent& a, const SimSearchEvent& b) { return a.start < b.start; });
    return out;
}

SimSearchEngine::SimSearchEngine(SimFpga& fpga, SimReadPath& read_path) : fpga_(fpga), read_path_(read_path) {
    fpga_.claim(kRegWidthHigh, kRegWidthHigh, nullptr, [this](std::uint16_t, std::uint16_t) {
        if (fpga_.peek(kRegSelect) == kSelectCode && fpga_.peek(kRegEnable) == 1)
            run_pass();
    });
}

void SimSearchEngine::set_stream(std::vector<std::uint8_t> bytes) {
    std::lock_guard<std::mutex> lk(mtx_);
    stream_ = std::move(bytes);
}

void SimSearchEngine::set_garbage_every(int k) {
    std::lock_guard<std::mutex> lk(mtx_);
    garbage_every_ = std::max(k, 0);
}

std::uint64_t SimSearchEngine::passes() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return passes_;
}

SimSearchRegs SimSearchEngine::read_regs() const {
    SimSearchRegs r;
    const auto u32 = [this](std::uint16_t lo, std::uint16_t hi) {
        return fpga_.peek(lo) | static_cast<std::uint32_t>(fpga_.peek(hi)) << 16;
    };
    r.type = fpga_.peek(kRegType);
    r.config = fpga_.peek(kRegConfig);
    r.source = static_cast<std::uint16_t>(fpga_.peek(kRegSource) >> 8);
    r.time_min = u32(kRegMinLow, kRegMinHigh);
    r.time_max = u32(kRegMaxLow, kRegMaxHigh);
    for (int k = 0; k < 4; ++k)
        r.symbols |= static_cast<std::uint64_t>(fpga_.peek(static_cast<std::uint16_t>(kRegSymbols + 2 * k))) << (16 * k);
    r.edge_num = fpga_.peek(kRegEdgeNum);
    for (int ch = 0; ch < 4; ++ch) {
        r.upper[ch] = fpga_.peek(static_cast<std::uint16_t>(kRegUpper + 2 * ch));
        r.lower[ch] = fpga_.peek(static_cast<std::uint16_t>(kRegLower + 2 * ch));
    }
    return r;
}

void SimSearchEngine::run_pass() {
    // Runs in the FPGA's write hook (its lock held): registers by peek.
    const SimSearchRegs r = read_regs();
    const std::uint64_t raw_off = static_cast<std::uint64_t>(fpga_.peek(kRegOffset0)) |
                                  static_cast<std::uint64_t>(fpga_.peek(kRegOffset1)) << 16 |
                                  static_cast<std::uint64_t>(fpga_.peek(kRegOffset2)) << 32;
    const std::int64_t offset = static_cast<std::int64_t>(raw_off << 16) >> 16;
    const std::uint32_t length = fpga_.peek(kRegLengthLow) | static_cast<std::uint32_t>(fpga_.peek(kRegLengthHigh)) << 16;
    const std::uint32_t width = std::max<std::uint32_t>(
        1, fpga_.peek(kRegWidthLow) | static_cast<std::uint32_t>(fpga_.peek(kRegWidthHigh)) << 16);
    read_path_.clear_decoder();
    {
        std::lock_guard<std::mutex> lk(mtx_);
        if (!stream_.empty()) {
            ++passes_;
            read_path_.push_decoder_bytes(stream_.data(), stream_.size());
            read_path_.set_decoder_done(true);
            return;
        }
    }

    // Only the sources the condition looks at are read, and an analog line is sliced at its
    // comparators by the record itself: a record of millions of points made as it is read is
    // then made only about the line's edges, not point by point on every pass. The registers
    // count record points; a record deeper than the model keeps holds every thin-th of them,
    // so the lines are of stored points, the time limits are taken over the thinning and the
    // events are placed back in record points.
    std::vector<SimSearchLine> lines(kSources);
    SimStoredWindow window;
    const std::uint32_t used = used_sources(r);
    for (int s = 0; s < kSources; ++s) {
        if (!((used >> s) & 1u))
            continue;
        const bool is_digital = s >= SimBusSignals::kFirstDigital;
        const SimStoredWindow w = read_path_.stored_window(is_digital ? 4 : s, offset, length);
        const SimRecordPtr& rec = w.record;
        if (!rec || length == 0 || w.first < 0 || w.count == 0)
            continue;
        window = w;
        const std::int64_t first = w.start;
        const std::size_t n = w.count;
        SimSearchLine& l = lines[static_cast<std::size_t>(s)];
        l.level.resize(n);
        if (is_digital) {
            const int bit = s - SimBusSignals::kFirstDigital;
            std::uint16_t words[4096];
            for (std::size_t k0 = 0; k0 < n; k0 += std::size(words)) {
                const std::size_t len = std::min(std::size(words), n - k0);
                rec->read(first + static_cast<std::int64_t>(k0), len, words);
                for (std::size_t k = 0; k < len; ++k)
                    l.level[k0 + k] = static_cast<std::uint8_t>((words[k] >> bit) & 1u);
            }
            continue;
        }
        rec->slice(first, n, r.upper[s], l.level.data());
        if (uses_band(r.type)) {
            // 2 at or above the upper comparator, else 1 at or above the lower one.
            l.band.resize(n);
            rec->slice(first, n, r.lower[s], l.band.data());
            for (std::size_t k = 0; k < n; ++k)
                if (l.level[k])
                    l.band[k] = 2;
        }
    }

    SimSearchRegs stored = r;
    if (window.thin > 1) {
        // A limit of some points stays one of at least one stored point.
        const auto over = [&](std::uint32_t v) {
            return v == 0 ? 0u : std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(static_cast<double>(v) / window.thin)));
        };
        stored.time_min = over(r.time_min);
        stored.time_max = over(r.time_max);
    }
    std::vector<SimSearchEvent> events = detect(stored, lines);
    for (SimSearchEvent& e : events) {
        e.start = static_cast<std::uint32_t>(std::llround(window.window_points(e.start)));
        e.end = static_cast<std::uint32_t>(std::llround(window.window_points(e.end)));
    }
    int garbage = 0;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        garbage = garbage_every_;
        ++passes_;
    }
    std::vector<std::uint8_t> bytes;
    std::int64_t last_segment = -1;
    int written = 0;
    for (std::size_t k = 0; k < events.size(); ++k) {
        const SimSearchEvent& e = events[k];
        if (e.start >= length)
            break;
        const std::int64_t segment = e.start / width;
        if (segment == last_segment)
            continue;
        last_segment = segment;
        if (garbage > 0 && ++written % garbage == 0)
            bytes.push_back(0);
        std::uint8_t rec[kRecordBytes] = {0xAA, 0xA5, 0x5A, 0};
        const auto le = [&rec](int at, std::uint32_t v) {
            for (int b = 0; b < 4; ++b)
                rec[at + b] = static_cast<std::uint8_t>(v >> (8 * b));
        };
        le(4, e.start);
        le(8, static_cast<std::uint32_t>(k + 1));
        le(12, 0);
        le(16, e.end);
        bytes.insert(bytes.end(), rec, rec + kRecordBytes);
    }
    // The FIFO hands out whole 16-byte units: the stream is padded with zeros.
    bytes.resize((bytes.size() + kUnitBytes - 1) / kUnitBytes * kUnitBytes, 0);
    read_path_.push_decoder_bytes(bytes.data(), bytes.size());
    read_path_.set_decoder_done(true);
}

SimSearchEngine& sim_search_engine() {
    static SimSearchEngine engine(sim_fpga(), sim_read_path());
    return engine;
}

} // namespace osc::sim
