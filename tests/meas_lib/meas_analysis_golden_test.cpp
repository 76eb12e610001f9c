// The analysis pass against results recorded from the earlier, slower pass: for a table of
// signals (clean and noisy, integral and fractional codes, short and long records, missing
// points, clipping, few and many edges, the float path), every parameter, every result type,
// the level statistics, the per-code histogram and the edge list must match bit for bit.
//
// MEAS_GOLDEN_WRITE=<file> writes the table instead of comparing (to record it anew when the
// analysis is meant to change its results).
#include "tests/meas_lib/meas_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

struct Noise {
    uint32_t r;
    // -span/2 .. span/2 - 1, whole codes.
    float next(int span) {
        if (span <= 0)
            return 0.0f;
        r = r * 1664525u + 1013904223u;
        return float(int((r >> 8) % uint32_t(span)) - span / 2);
    }
};

std::vector<float> noisy_square(size_t n, size_t half, float low, float high, int noise, uint32_t seed) {
    std::vector<float> x(n);
    Noise z{seed};
    for (size_t i = 0; i < n; ++i)
        x[i] = ((i / half) % 2 ? high : low) + z.next(noise);
    return x;
}

std::vector<float> rounded_sine(size_t n, double periods, double mid, double amp, int noise, uint32_t seed) {
    std::vector<float> x(n);
    Noise z{seed};
    const double pi = std::acos(-1.0);
    for (size_t i = 0; i < n; ++i) {
        double v = std::round(mid + amp * std::sin(2.0 * pi * periods * double(i) / double(n))) + z.next(noise);
        x[i] = float(std::min(4095.0, std::max(0.0, v)));
    }
    return x;
}

struct Signal {
    const char* name;
    std::function<std::vector<float>()> make;
    float zero = 2048.0f;  // the record's zero-volt code
};

const std::vector<Signal>& signals() {
    static const std::vector<Signal> table = {
        {"sine", [] { return rounded_sine(25000, 10, 2048, 1500, 0, 1); }},
        {"sine with noise, 100k", [] { return rounded_sine(100000, 37, 2048, 1200, 12, 2); }},
        {"square with noise", [] { return noisy_square(25000, 500, 1000, 3000, 16, 3); }},
        {"square with noise, 1M", [] { return noisy_square(1000000, 500, 1000, 3000, 16, 12345); }},
        {"ramp",
         [] {
             std::vector<float> x(30000);
             for (size_t i = 0; i < x.size(); ++i)
                 x[i] = float((i * 7) % 4000);
             return x;
         }},
        {"dc", [] { return noisy_square(25000, 25000, 2048, 2048, 4, 4); }},
        {"dc on the zero code", [] { return std::vector<float>(25000, 2048.0f); }},
        {"clipped sine", [] { return rounded_sine(40000, 6, 2048, 3000, 6, 5); }},
        {"few edges", [] { return segments({{800, 7000}, {3200, 9000}, {800, 6000}, {3200, 3000}}); }},
        {"many edges", [] { return noisy_square(60000, 3, 1500, 2600, 2, 6); }},
        {"fractional codes (rescaled square)",
         [] {
             std::vector<float> x = noisy_square(50000, 700, 1000, 3000, 16, 7);
             for (float& v : x)
                 v = (v - 2048.0f) * 0.5f + 2048.0f + 0.25f * float(int(v) % 3);
             return x;
         }},
        {"whole codes turning fractional, negative and missing points",
         [] {
             std::vector<float> x = noisy_square(40000, 900, 600, 2500, 8, 8);
             for (size_t i = 20000; i < x.size(); i += 3)
                 x[i] += 0.375f;
             // Negative points past the sorted part are counted at code 0.
             for (size_t i = 31000; i < 31100; ++i)
                 x[i] = -3.5f + float(i % 5);
             x[25] = FLT_MAX;
             x[26000] = std::nanf("");
             x[26001] = FLT_MAX;
             return x;
         }},
        {"tiny fractions about code 0",
         [] {
             std::vector<float> x = noisy_square(30000, 800, 2, 900, 2, 9);
             for (size_t i = 0; i < x.size(); i += 7)
                 if (x[i] < 100)
                     x[i] = 1e-7f * float(i % 13) - (i < 25000 ? 0.0f : 3e-7f);
             return x;
         },
         0.3f},
        {"zero code between codes", [] { return rounded_sine(25000, 4, 2050, 900, 4, 10); }, 2048.5f},
        {"fractional sine with noise, odd length",
         [] {
             std::vector<float> x = rounded_sine(100003, 23, 2048, 1000, 16, 13);
             Noise z{14};
             for (float& v : x)
                 v += (z.next(65536) + 32768.0f) / 65536.0f;
             return x;
         }},
        {"fractional sine with noise, 1.2M (code tables emptied on the way)",
         [] {
             std::vector<float> x = rounded_sine(1200001, 31, 2048, 1000, 16, 16);
             Noise z{17};
             for (float& v : x)
                 v += (z.next(65536) + 32768.0f) / 65536.0f;
             return x;
         }},
        {"sine crossing a zero code between codes often, odd length",
         [] { return rounded_sine(200001, 40, 2048, 1000, 16, 15); }, 2048.5f},
        {"float path (beyond the codes)",
         [] {
             std::vector<float> x = rounded_sine(20000, 5, 2048, 1500, 0, 11);
             for (float& v : x)
                 v = v * 1.7f - 300.0f;
             return x;
         }},
    };
    return table;
}

uint64_t fnv(const void* p, size_t n, uint64_t h = 1469598103934665603ull) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

std::string bits(float v) {
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", u);
    return buf;
}

class MeasAnalysisGolden : public MeasFixture {
protected:
    // Every result of the analysis of one signal, one line each.
    std::string results_of(const Signal& sig) {
        std::ostringstream out;
        const std::string tag = std::string(sig.name) + " | ";
        std::vector<float> x = sig.make();
        std::vector<float> other = x;
        std::rotate(other.begin(), other.begin() + long(other.size() / 7), other.end());
        for (uint8_t s = 0; s < 2; ++s) {
            meas_source_info& in = load(s, s == 0 ? x : other);
            in.zero = sig.zero;
            EXPECT_EQ(meas_set_source(s, &in), 1);
            out << tag << "analysis " << int(s) << " " << meas_statistics(s) << "\n";
        }
        meas_level_stats st{};
        meas_get_level_stats(0, &st);
        out << tag << "stats " << bits(st.max) << " " << bits(st.min) << " " << bits(st.pk_pk) << " " << bits(st.top)
            << " " << bits(st.base) << " " << bits(st.amplitude) << " " << bits(st.count) << " " << bits(st.sum)
            << " " << bits(st.sum_sq) << "\n";
        for (int i = 0; i < MEAS_PARAM_COUNT; ++i)
            out << tag << "param " << i << " " << bits(meas_param_get(0, i)) << "\n";
        const meas_work_area* w = meas_work_area_of(0);
        out << tag << "codes " << std::hex << fnv(w->code_count, 4096 * sizeof(int32_t)) << " "
            << fnv(w->code_sum, 4096 * sizeof(double)) << " " << fnv(w->code_smoothed, 4096 * sizeof(float))
            << std::dec << "\n";
        out << tag << "bins " << w->bin_count << " " << std::hex << fnv(w->bins, sizeof(meas_float_bin) * w->bin_count)
            << std::dec << "\n";
        out << tag << "edges " << w->edge_count << " " << w->rise_count << " " << w->fall_count << " "
            << w->cycle_count << " " << std::hex << fnv(w->edges, sizeof(meas_edge) * size_t(w->edge_count))
            << std::dec << "\n";
        for (int type = 0; type < MEAS_TYPE_COUNT; ++type) {
            float v = 0.0f;
            const int rc = meas_calc_item(0, 1, type, &v);
            out << tag << "type " << type << " " << rc << " " << bits(v) << "\n";
        }
        return out.str();
    }
};

TEST_F(MeasAnalysisGolden, EveryResultMatchesTheRecordedTable) {
    std::string all;
    for (const Signal& sig : signals()) {
        for (uint8_t s = 0; s < kSources; ++s)
            meas_reset_source(s);
        all += results_of(sig);
    }
    if (const char* path = std::getenv("MEAS_GOLDEN_WRITE")) {
        std::ofstream(path) << all;
        GTEST_SKIP() << "table written to " << path;
    }
    std::ifstream in(MEAS_GOLDEN_FILE);
    ASSERT_TRUE(in) << MEAS_GOLDEN_FILE;
    std::stringstream want;
    want << in.rdbuf();
    std::istringstream got_lines(all), want_lines(want.str());
    std::string g, e;
    int differ = 0;
    while (std::getline(want_lines, e)) {
        if (!std::getline(got_lines, g))
            g = "(missing)";
        if (g != e && ++differ <= 20)
            ADD_FAILURE() << "want: " << e << "\n got: " << g;
    }
    EXPECT_FALSE(std::getline(got_lines, g)) << "more results than recorded: " << g;
    EXPECT_EQ(differ, 0);
}

} // namespace
