#include "plugins/jitter/JitterFileTest.h"

#include "plugins/jitter/JitterAnalysis.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>

namespace osc::jitter {

namespace {

constexpr const char* kDataFile = "/data4g.txt";

std::int32_t Microseconds(std::clock_t from, std::clock_t to)
{
    return static_cast<std::int32_t>(static_cast<double>(to - from) * 1e6 / CLOCKS_PER_SEC);
}

} // namespace

int jitter_file_test()
{
    try {
        auto analysis = std::make_unique<JitterAnalysis>();
        analysis->SetDataFilePath(kDataFile);
        const SampleFileStatus status = analysis->LoadSampleFile();
        if (status == SampleFileStatus::BadValue) {
            std::fprintf(stderr, "jitter_file_test: %s holds a line that is not a number\n", kDataFile);
            return 1;
        }
        if (status == SampleFileStatus::CannotOpen) {
            std::fprintf(stderr, "jitter_file_test: cannot read %s; the stages run without samples\n", kDataFile);
        }
        analysis->PrepareRecord();

        struct Stage {
            const char* format;
            void (*run)(JitterAnalysis&);
        };
        static const Stage kStages[] = {
            {"RecoveryClockTime: %d us\n", [](JitterAnalysis& a) { a.RecoverClock(); }},
            {"TIETime: %d us\n", [](JitterAnalysis& a) { a.ComputeTie(); }},
            {"TrendTime: %d us\n", [](JitterAnalysis& a) { a.ComputeTrend(); }},
            {"HistTime: %d us\n", [](JitterAnalysis& a) { a.ComputeHistogram(); }},
            {"EyeDiagramTime: %d us\n", [](JitterAnalysis& a) { a.ComputeEyeDiagram(); }},
            {"SpectrumTime: %d us\n", [](JitterAnalysis& a) { a.ComputeSpectrum(); }},
            {"BathAndQWaveTime: %d us\n", [](JitterAnalysis& a) { a.ComputeBathAndQWave(); }},
        };
        for (const Stage& stage : kStages) {
            const std::clock_t start = std::clock();
            stage.run(*analysis);
            const std::clock_t stop = std::clock();
            std::printf(stage.format, Microseconds(start, stop));
        }
        std::fflush(stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "jitter_file_test: analysis failed: %s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace osc::jitter
