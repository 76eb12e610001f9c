// Feeds seeded random windows of 1 to 1000 values into statistic series and writes the
// values with each series' mean and standard deviation, for jitter_stats_xcheck.py.
// Usage: jitter_stats_xcheck_tool <output folder>
#include "plugins/jitter/StatisticSeries.h"
#include "tests/plugins/jitter/xcheck_write.h"

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// One line a window: the series' mean, its standard deviation, then the values it holds.
bool WriteAll(const std::string& dir)
{
    std::vector<std::vector<float>> rows;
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
        std::vector<float> row{s.Mean(), s.StdDev()};
        for (float v : s.Snapshot()) row.push_back(v);
        rows.push_back(std::move(row));
    }
    return osc::jitter::xcheck::WriteRows(dir + "/windows.txt", rows, osc::jitter::xcheck::Digits::Float);
}

} // namespace

int main(int argc, char** argv)
{
    return osc::jitter::xcheck::RunTool(argc, argv, WriteAll);
}
