#include "plugins/timing_analyze/spi_analyzer/spi_value_text.h"

#include <cstdio>

namespace {

// Three decimals, then trailing zeros and a bare decimal point dropped.
std::string trimmed(double v, const char* unit) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    return s + unit;
}

} // namespace

std::string format_time_ps(double x) {
    if (x > 1e12)
        return trimmed(x / 1e12, "s");
    if (x > 1e9)
        return trimmed(x / 1e9, "ms");
    if (x > 1e6)
        return trimmed(x / 1e6, "us");
    if (x > 1000)
        return trimmed(x / 1000, "ns");
    if (x > -1000)
        return trimmed(x, "ps");
    if (x > -1e6)
        return trimmed(x / 1000, "ns");
    if (x > -1e9)
        return trimmed(x / 1e6, "us");
    if (x > -1e12)
        return trimmed(x / 1e9, "ms");
    return trimmed(x / 1e12, "s");
}

std::string format_time_s(double x) {
    if (x < 1e-9)
        return trimmed(x * 1e12, "ps");
    if (x < 1e-6)
        return trimmed(x * 1e9, "ns");
    if (x < 0.001)
        return trimmed(x * 1e6, "us");
    if (x < 1)
        return trimmed(x * 1000, "ms");
    return trimmed(x, "s");
}

std::string format_frequency(float x) {
    if (x > 1e6f)
        return trimmed(x / 1e6f, "MHz");
    if (x > 1000.0f)
        return trimmed(x / 1000.0f, "KHz");
    return trimmed(x, "Hz");
}

std::string format_level(std::int16_t kind, float x) {
    static const char* const units[4][3] = {
        {"V", "mV", "kV"}, {"A", "mA", "kA"}, {"W", "mW", "kW"}, {"U", "mU", "kU"}};
    const char* const* u = units[(kind >= 0 && kind <= 2) ? kind : 3];
    if (x > 0) {
        if (x > 1000.0f)
            return trimmed(x / 1000.0f, u[2]);
        if (x > 1.0f)
            return trimmed(x, u[0]);
        return trimmed(x * 1000.0f, u[1]);
    }
    if (x < -1000.0f)
        return trimmed(x / 1000.0f, u[2]);
    if (x < -1.0f)
        return trimmed(x, u[0]);
    return trimmed(x * 1000.0f, u[1]);
}

std::string format_scientific(int precision, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", precision, value);
    return buf;
}
