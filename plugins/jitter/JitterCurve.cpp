#include "plugins/jitter/JitterCurve.h"

#include <chrono>
#include <utility>

namespace osc::jitter {

std::int64_t JitterCurve::NowMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

JitterCurve::JitterCurve(const std::vector<Series>& s, std::string x, std::string y, double first, double second)
    : series(s), timestamp(NowMilliseconds()), xUnit(std::move(x)), yUnit(std::move(y)), axisFirst(first),
      axisSecond(second)
{
}

JitterCurve::JitterCurve(const Series& s, std::string x, std::string y, double first, double second)
    : timestamp(NowMilliseconds()), xUnit(std::move(x)), yUnit(std::move(y)), axisFirst(first), axisSecond(second)
{
    if (!s.empty()) series.push_back(s);
}

JitterCurve::JitterCurve(std::string x, std::string y, float value, double first, double second)
    : series{Series{value}}, timestamp(NowMilliseconds()), xUnit(std::move(x)), yUnit(std::move(y)),
      axisFirst(first), axisSecond(second)
{
}

} // namespace osc::jitter
