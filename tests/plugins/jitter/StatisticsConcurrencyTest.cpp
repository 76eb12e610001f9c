// One series used from many threads at once (adders, snapshot takers, getter readers and
// a closer); built with the thread sanitizer so any data race fails the run.
#include "plugins/jitter/StatisticSeries.h"

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

int main()
{
    osc::jitter::StatisticSeries series(1000);
    std::atomic<bool> stop{false};
    std::atomic<long> reads{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 3000; ++i) series.Add(static_cast<float>(t * 1000 + i % 50));
        });
    }
    threads.emplace_back([&] {
        while (!stop) reads += static_cast<long>(series.Snapshot().size());
    });
    threads.emplace_back([&] {
        while (!stop) {
            const float m = series.Mean() + series.Maximum() + series.Minimum() + series.StdDev() + series.LastValue();
            reads += series.Count() + (m > 0 ? 1 : 0);
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) series.Reset();
        series.Close(true);
    });
    for (int t = 0; t < 3; ++t) threads[static_cast<std::size_t>(t)].join();
    stop = true;
    for (std::size_t t = 3; t < threads.size(); ++t) threads[t].join();
    if (series.Count() < 0 || series.Count() > 1000 || !series.Closed()) {
        std::fprintf(stderr, "inconsistent series: count %d\n", series.Count());
        return 1;
    }
    std::printf("statistics concurrency: %ld reads, count %d\n", reads.load(), series.Count());
    return 0;
}
