#pragma once
// Measurement values as display text: scaled by powers of 1000 with an SI prefix and a
// unit, or plain fixed-point. A value that is not a finite number reads "------".
#include <cstdint>
#include <string>

namespace osc::jitter {

class ValueFormat {
public:
    // prefixIndex 5 stands for the base unit (see kPrefixes).
    static constexpr std::int32_t kBasePrefix = 5;
    static constexpr const char* kMissing = "------";

    static std::string FormatWithUnit(std::int32_t prefixIndex, std::int32_t unitId, std::int32_t decimals,
                                      bool withUnit, float value);
    static std::string FormatFixed(std::int32_t decimals, float value);

    // Prefix text of an index (nullptr outside the table) and unit text of an identifier
    // (nullptr when unknown).
    static const char* Prefix(std::int32_t index);
    static const char* Unit(std::int32_t id);
};

} // namespace osc::jitter
