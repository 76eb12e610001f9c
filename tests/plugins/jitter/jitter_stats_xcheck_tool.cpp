// Feeds seeded random windows of 1 to 1000 values into statistic series and writes the
// values with each series' mean and standard deviation, for jitter_stats_xcheck.py.
// Usage: jitter_stats_xcheck_tool <output folder>
#include "StatisticSeries.h"

#include <cstdio>
#include <random>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::FILE* f = std::fopen((dir + "/windows.txt").c_str(), "w");
    if (!f) return 1;
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> length(1, 1000);
    std::normal_distribution<float> value(3.0f, 1.5f);
    for (int w = 0; w < 40; ++w) {
        const int n = w == 0 ? 1 : (w == 1 ? 1000 : length(rng));
        osc::jitter::StatisticSeries s(1000);
        // More values than the window: only the newest 1000 count.
        const int fed = n + (w % 3 == 0 ? 250 : 0);
        std::vector<float> all;
        for (int i = 0; i < fed; ++i) {
            all.push_back(value(rng) * (w % 5 == 0 ? 1e-6f : 1.0f));
            s.Add(all.back());
        }
        std::fprintf(f, "%.9g %.9g", static_cast<double>(s.Mean()), static_cast<double>(s.StdDev()));
        for (float v : s.Snapshot()) std::fprintf(f, " %.9g", static_cast<double>(v));
        std::fprintf(f, "\n");
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
