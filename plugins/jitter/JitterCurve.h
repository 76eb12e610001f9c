#pragma once
// A plotted result handed out by value: one or more float traces, when it was made, the
// units of both axes and two axis figures whose meaning the producer fixes.
#include <cstdint>
#include <string>
#include <vector>

namespace osc::jitter {

class JitterCurve {
public:
    using Series = std::vector<float>;

    JitterCurve() = default;
    // Every series copied, empty ones included.
    JitterCurve(const std::vector<Series>& series, std::string xUnit, std::string yUnit, double axisFirst,
                double axisSecond);
    // One series, or none at all when it is empty.
    JitterCurve(const Series& series, std::string xUnit, std::string yUnit, double axisFirst, double axisSecond);
    // One series of one value.
    JitterCurve(std::string xUnit, std::string yUnit, float value, double axisFirst, double axisSecond);

    // The system clock in whole milliseconds since the epoch.
    static std::int64_t NowMilliseconds();

    std::vector<Series> series;
    std::int64_t timestamp = 0;
    std::string xUnit;
    std::string yUnit;
    double axisFirst = 0.0;
    double axisSecond = 0.0;
};

} // namespace osc::jitter
