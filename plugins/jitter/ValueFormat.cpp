#include "plugins/jitter/ValueFormat.h"

#include <cmath>
#include <cstdio>
#include <iterator>

namespace osc::jitter {

namespace {

constexpr const char* kPrefixes[] = {"f", "p", "n", "\u03bc", "m", "", "k", "M", "G", "T", "P", "E"};

constexpr const char* kUnits[] = {
    "V",   "Vpp", "Sa/s", "A",  "\u03a9", "W",      "VA",  "Var",  "J",   "#",   " ",   "Hz",
    "bps", "s",   "min",  "h",  "\u00b0", "rad",    "%",   "\u2030", "dB", "\u00b0C", "\u00b0F", "div",
    "bit", "B",   "C",    "F",  "H",      "m",      "BER", "hits", "SER", "?",   "",
};

constexpr std::int32_t kBerUnit = 30;
constexpr float kTiny = 1.1920929e-7f;       // 2^-23
constexpr float kBelowOne = 0.99999988f;

std::string Fixed(std::int32_t decimals, double v)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals < 0 ? 0 : decimals, v);
    return buffer;
}

} // namespace

const char* ValueFormat::Prefix(std::int32_t index)
{
    return index >= 0 && index < static_cast<std::int32_t>(std::size(kPrefixes)) ? kPrefixes[index] : nullptr;
}

const char* ValueFormat::Unit(std::int32_t id)
{
    return id >= 0 && id < static_cast<std::int32_t>(std::size(kUnits)) ? kUnits[id] : nullptr;
}

std::string ValueFormat::FormatWithUnit(std::int32_t prefixIndex, std::int32_t unitId, std::int32_t decimals,
                                        bool withUnit, float value)
{
    const char* unitText = Unit(unitId);
    const std::string unit = unitText ? unitText : "?";
    if (!std::isfinite(value)) return kMissing;

    // Every non-zero value is scaled, however small: an eye width of 1e-10 s reads in ps.
    float v = value;
    std::int32_t p = prefixIndex;
    if (v != 0.0f) {
        while (std::fabs(v) >= 1000.0f) {
            v /= 1000.0f;
            ++p;
        }
        while (std::fabs(v) < kBelowOne && p > 0) {
            v *= 1000.0f;
            --p;
        }
    }

    // Negative values keep their sign and digits.
    std::string text = Fixed(decimals, static_cast<double>(v));
    while (!text.empty() && text.back() == '.') text.pop_back();
    text += ' ';

    if (std::fabs(v) > kTiny) {
        if (unitId == kBerUnit) {
            if (p == 4) {
                char buffer[64];
                std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v / 1000.0f));
                text = std::string("1E+") + buffer;
            } else {
                text = "1E+" + text;
            }
        } else if (const char* prefix = Prefix(p)) {
            text += prefix;
        }
    }
    if (withUnit) text += unit;
    return text;
}

std::string ValueFormat::FormatFixed(std::int32_t decimals, float value)
{
    if (!std::isfinite(value)) return kMissing;
    return Fixed(decimals, static_cast<double>(value));
}

} // namespace osc::jitter
