// The SPI analyzer's edge detectors and timing lists: every step is one forward pass over
// the samples or a merged walk over the edge lists, with positions never moved back.
#include "plugins/timing_analyze/spi_analyzer/SPI_Analyzer.h"

#include "base/ElapseTimer.h"

#include <cmath>
#include <cstring>

namespace {

enum Line { SCK = 0, CS = 1, SDI = 2, SDO = 3 };

std::uint32_t float_bits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

stSpiInterval interval(std::int32_t a, std::int32_t b, double ta, double tb) {
    return {a, b, ta, tb, tb - ta};
}

} // namespace

bool SPI_Analyzer::detect_edges(int line, int first_k, std::vector<stSpiEdge>& edges, std::vector<stSpiEdge>& glitches) {
    edges.clear();
    glitches.clear();
    SpiAnalyzerLinks& links = spi_analyzer_links();
    if (links.analyze_running && !links.analyze_running())
        return false;
    const std::uint32_t n = trace_count[line];
    if (n == 0 || trace_samples[line].empty())
        return false;
    const std::uint16_t* s = trace_samples[line].data();
    const double z = zero_code[line], v = volts_per_code[line];
    if (!(v > 0) && !(v < 0))
        return false;
    const double level = get_level();
    const float hi = static_cast<float>(get_threshold_high() * level / 100.0 / v + z);
    const float lo = static_cast<float>(get_threshold_low() * level / 100.0 / v + z);
    const double dt = sample_time_ps;

    float p = s[0];
    bool below = p <= lo, above = p >= hi, moving = !below && !above, glitchy = false;
    std::int32_t start = 0;
    float r = p;
    double departure = 0;
    int last = -1; // last completed edge: 0 rising, 1 falling
    auto cross = [&](std::uint32_t k, float t, float c, float prev) {
        return (static_cast<double>(k) - 1.0 + (t - prev) / (c - prev)) * dt;
    };
    for (std::uint32_t k = static_cast<std::uint32_t>(first_k); k < n; ++k) {
        const float c = s[k];
        if (k > 0)
            p = s[k - 1];
        if ((below && c <= lo) || (above && c >= hi))
            continue;
        const bool to_high = c >= hi, to_low = c <= lo;
        if (to_high || to_low) {
            const float target = to_high ? hi : lo;
            const std::uint32_t kind = to_high ? 0u : 1u;
            if (moving) {
                const double arrival = cross(k, target, c, p);
                if (glitchy)
                    glitches.push_back({start, static_cast<std::int32_t>(k), departure, arrival, float_bits(std::fabs(c - r))});
                else if (start != 0)
                    edges.push_back({start, static_cast<std::int32_t>(k), departure, arrival, kind});
            } else if (k > 0 && (to_high ? below : above)) {
                // A step from one zone straight into the other between two samples: both
                // crossings lie inside that step.
                const float from = to_high ? lo : hi;
                edges.push_back({static_cast<std::int32_t>(k), static_cast<std::int32_t>(k), cross(k, from, c, p),
                                 cross(k, target, c, p), kind});
            } else {
                continue;
            }
            above = to_high;
            below = to_low;
            moving = glitchy = false;
            start = 0;
            last = static_cast<int>(kind);
            continue;
        }
        bool left = false;
        if (below || above) {
            departure = cross(k, below ? lo : hi, c, p);
            r = c;
            start = static_cast<std::int32_t>(k);
            below = above = false;
            left = true;
        }
        if (moving || left) {
            const float d = c - r;
            if ((d < 0 && last == 1) || (d > 0 && last == 0))
                glitchy = true;
            else
                r = c;
        }
        moving = true;
    }
    return true;
}

bool SPI_Analyzer::GetSCKEdges() {
    ElapseTimer t("SPI", "GetSCKEdges", __LINE__);
    return detect_edges(SCK, 1, sck_edges, sck_glitches);
}
bool SPI_Analyzer::GetCSEdges() {
    ElapseTimer t("SPI", "GetCSEdges", __LINE__);
    return detect_edges(CS, 0, cs_edges, cs_glitches);
}
bool SPI_Analyzer::GetSDIEdges() {
    ElapseTimer t("SPI", "GetSDIEdges", __LINE__);
    return detect_edges(SDI, 0, sdi_edges, sdi_glitches);
}
bool SPI_Analyzer::GetSDOEdges() { return detect_edges(SDO, 0, sdo_edges, sdo_glitches); }

bool SPI_Analyzer::CalculateRiseFallTime() {
    ElapseTimer t("SPI", "CalculateRiseFallTime", __LINE__);
    rise_times.clear();
    fall_times.clear();
    auto take = [this](const stSpiEdge& e) {
        (e.kind == 0 ? rise_times : fall_times).push_back(interval(e.start, e.end, e.departure, e.arrival));
    };
    if (get_speed_filter() == ANALYZE_OFF) {
        if (sck_edges.empty())
            return false;
        for (const stSpiEdge& e : sck_edges)
            take(e);
        return true;
    }
    if (filtered_frames.empty())
        return false;
    std::size_t pos = 0;
    for (int index : filtered_frames) {
        const stSpiFrame& f = frames[static_cast<std::size_t>(index)];
        for (; pos < sck_edges.size(); ++pos) {
            const stSpiEdge& e = sck_edges[pos];
            if (e.start > f.end)
                break;
            if (e.end > f.start && e.start < f.end)
                take(e);
        }
    }
    return true;
}

bool SPI_Analyzer::GetClockFiltered() {
    ElapseTimer t("SPI", "GetClockFiltered", __LINE__);
    filtered_frames.clear();
    clock_periods.clear();
    high_times.clear();
    low_times.clear();
    if (frames.empty() || sck_edges.empty())
        return false;
    SpiAnalyzerLinks& l = spi_analyzer_links();
    const int bus = l.decode_bus ? l.decode_bus() : 0;
    const std::uint32_t P = l.clk_polarity ? static_cast<std::uint32_t>(l.clk_polarity(bus)) : 0u;
    const std::uint32_t Q = l.cs_polarity ? static_cast<std::uint32_t>(l.cs_polarity(bus)) : 0u;
    const bool filter = get_speed_filter() == ANALYZE_ON;
    const std::size_t n = sck_edges.size();
    // One period and its two pulses from sampling edge i; false when i+2 is missing.
    auto measure = [&](std::size_t i) {
        if (i + 2 >= n)
            return false;
        const stSpiEdge &a = sck_edges[i], &b = sck_edges[i + 1], &c = sck_edges[i + 2];
        const double T = filter ? c.departure : c.arrival;
        clock_periods.push_back({a.start, c.start, a.departure, T, 1e12 / (T - a.departure)});
        const stSpiInterval A = interval(a.end, b.start, a.departure, b.departure);
        const stSpiInterval B = interval(b.end, c.start, b.arrival, c.departure);
        high_times.push_back(P == 0 ? A : B);
        low_times.push_back(P == 0 ? B : A);
        return true;
    };

    if (filter) {
        double sum = 0;
        std::size_t count = 0, i = 0;
        for (std::size_t f = 0; f < frames.size(); ++f) {
            const stSpiFrame& fr = frames[f];
            while (i + 2 < n) {
                const stSpiEdge& e = sck_edges[i];
                if (e.start > fr.end)
                    break;
                if (e.kind == P && e.end > fr.start && e.start < fr.end && measure(i)) {
                    sum += clock_periods.back().value;
                    ++count;
                    i += 2;
                    continue;
                }
                ++i;
            }
            if (count > 0) {
                const double mean = sum / static_cast<double>(count);
                if (get_speed_min() < mean && mean < get_speed_max())
                    filtered_frames.push_back(static_cast<int>(f));
            }
        }
        return true;
    }

    if (cs_edges.size() > 1) {
        std::size_t i = 0;
        for (std::size_t w = 0; w + 1 < cs_edges.size(); ++w) {
            const stSpiEdge& open = cs_edges[w];
            if (open.kind != Q)
                continue;
            const std::int32_t from = open.start, to = cs_edges[w + 1].end;
            while (i + 2 < n) {
                if (sck_edges[i + 2].start > to)
                    break;
                const stSpiEdge& e = sck_edges[i];
                if (e.kind == P && e.start > from && sck_edges[i + 2].end < to && measure(i)) {
                    ++i;
                    if (i + 2 < n && sck_edges[i + 2].start > to)
                        break;
                }
                ++i;
            }
        }
        const stSpiEdge& lastcs = cs_edges.back();
        if (lastcs.kind == Q)
            for (; i + 2 < n; ++i)
                if (sck_edges[i].kind == P && sck_edges[i].start > lastcs.start && measure(i))
                    ++i;
        return true;
    }

    for (std::size_t i = 0; i + 2 < n; ++i)
        if (sck_edges[i].kind == P && measure(i))
            ++i;
    return true;
}

bool SPI_Analyzer::CalculateCSSetupTime() {
    ElapseTimer t("SPI", "CalculateCSSetupTime", __LINE__);
    cs_setup_times.clear();
    cs_hold_times.clear();
    if (cs_edges.empty() || sck_edges.empty())
        return false;
    SpiAnalyzerLinks& l = spi_analyzer_links();
    const std::uint32_t Q = l.cs_polarity ? static_cast<std::uint32_t>(l.cs_polarity(l.decode_bus ? l.decode_bus() : 0)) : 0u;
    const std::size_t n = sck_edges.size();
    std::size_t d = 0;
    for (const stSpiEdge& c : cs_edges) {
        if (c.kind == Q) {
            while (d < n && sck_edges[d].start <= c.end)
                ++d;
            if (d < n)
                cs_setup_times.push_back(interval(c.end, sck_edges[d].start, c.arrival, sck_edges[d].departure));
            continue;
        }
        const stSpiEdge* s = nullptr;
        for (std::size_t i = d; i + 1 < n; ++i) {
            if (sck_edges[i].end < c.start && sck_edges[i + 1].start > c.start) {
                s = &sck_edges[i];
                d = i;
                break;
            }
        }
        if (!s && sck_edges.back().end < c.start && n >= 2)
            s = &sck_edges.back();
        if (s)
            cs_hold_times.push_back(interval(s->end, c.start, s->arrival, c.departure));
    }
    return true;
}

bool SPI_Analyzer::CalculateSDISetupTime() {
    ElapseTimer t("SPI", "CalculateSDISetupTime", __LINE__);
    sdi_setup_times.clear();
    sdi_hold_times.clear();
    if (sdi_edges.empty() || sck_edges.empty())
        return false;
    SpiAnalyzerLinks& lk = spi_analyzer_links();
    const int bus = lk.decode_bus ? lk.decode_bus() : 0;
    const std::uint32_t P = lk.clk_polarity ? static_cast<std::uint32_t>(lk.clk_polarity(bus)) : 0u;
    const std::uint32_t M = lk.mosi_polarity ? static_cast<std::uint32_t>(lk.mosi_polarity(bus)) : 0u;
    const bool filter = get_speed_filter() == ANALYZE_ON;
    std::vector<int> use;
    if (filter) {
        use = filtered_frames;
    } else {
        use.resize(frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i)
            use[i] = static_cast<int>(i);
    }
    std::size_t h = 0, l = 0;
    const std::size_t ns = sdi_edges.size(), nc = sck_edges.size();
    for (int index : use) {
        const stSpiFrame& f = frames[static_cast<std::size_t>(index)];
        while (h < ns && !(sdi_edges[h].end > f.start && sdi_edges[h].kind == M))
            ++h;
        if (h >= ns)
            break;
        const stSpiEdge& e = sdi_edges[h];
        const std::int32_t after = filter ? e.start : e.end;
        std::size_t k = l;
        while (k < nc && !(sck_edges[k].kind == P && sck_edges[k].start > after))
            ++k;
        if (k < nc)
            l = k;
        const stSpiEdge& c = sck_edges[l];
        sdi_setup_times.push_back(interval(e.end, c.start, e.arrival, c.departure));
        if (h + 1 < ns && c.end < sdi_edges[h + 1].start) {
            const stSpiEdge& next = sdi_edges[h + 1];
            sdi_hold_times.push_back(interval(c.end, next.start, c.arrival, next.departure));
        }
    }
    return true;
}

bool SPI_Analyzer::CalculateSDODisableTime() {
    sdo_disable_times.clear();
    if (sdo_edges.empty() || cs_edges.empty())
        return false;
    SpiAnalyzerLinks& l = spi_analyzer_links();
    const std::uint32_t Q = l.cs_polarity ? static_cast<std::uint32_t>(l.cs_polarity(l.decode_bus ? l.decode_bus() : 0)) : 0u;
    std::size_t j = 1;
    for (const stSpiEdge& c : cs_edges) {
        if (c.kind == Q)
            continue;
        for (std::size_t i = j; i < sdo_edges.size(); ++i) {
            if (sdo_edges[i].start > c.end && sdo_edges[i - 1].end < c.start) {
                sdo_disable_times.push_back(interval(c.end, sdo_edges[i].start, c.arrival, sdo_edges[i].departure));
                j = i + 1;
                break;
            }
        }
    }
    return true;
}
