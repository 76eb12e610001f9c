#pragma once
// What a statistics miniature passes on to its window: the number format of the record and the
// texts and sources of the tile it belongs to.
#include <cstdint>
#include <string>

enum class stati_kind : std::uint8_t { counter = 0, dvm = 1, measurement = 2 };

struct stati_format {
    std::uint32_t decimals = 4;
    std::int32_t digits = 5;
    bool integer_values = false;
};

struct stati_source_info {
    std::uint8_t kind = 2;
    std::string title;
    std::string src1_text;
    std::string src2_text;
    std::string unit_text;
    std::uint8_t src1 = 0;
    std::uint8_t src2 = 0;

    // Builds the two source texts by the kind's naming rules: the counter's source names
    // ("C1".."C4", "Trig"), the voltmeter's channel of src2, or the measurement source names with
    // "-" and the second source for a two-source item.
    void set(std::uint8_t kind, const std::string& title, std::uint8_t src1, std::uint8_t src2, bool two_sources,
             const std::string& unit);
    // The colour of source 1 and source 2 in the window (the counter's trigger source is red).
    std::uint32_t colour1() const;
    std::uint32_t colour2() const;
};

// The value text of an axis label: LogicValueToStr with the empty unit and unity multiplier
// (20 characters); an exact 0 through "%<digits>.<decimals>f".
std::string stati_axis_text(double value, const stati_format& f, bool zero_as_fixed);
