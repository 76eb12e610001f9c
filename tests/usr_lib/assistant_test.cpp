// Value and unit formatting: the formatter's printing and parsing, and the numeric helpers.
#include "usr_lib/Assistant.h"
#include "base/MeasStatistics.h"
#include "usr_lib/meas_rounding.h"
#include "usr_lib/value_utils.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {

struct FormatCase {
    const char* what;
    double value;
    short unit;
    short multiple;
    int size, decimals, sig;
    bool trim;
    bool ok;
    const char* text;
};

TEST(Assistant, FormatsValuesWithMultiplierAndUnit) {
    const FormatCase cases[] = {
        {"trimmed", 0.0015, 3, 4, 20, 3, 6, true, true, "1.5mV"},
        {"untrimmed", 0.0015, 3, 4, 20, 3, 6, false, true, "1.500mV"},
        {"rounds up to the next multiplier", 999.96, 3, 4, 20, 3, 3, true, true, "1kV"},
        {"tiny negative", -0.0000001, 3, 4, 20, 3, 0, false, true, "-100.000nV"},
        {"below the table end", -0.0000001, 3, 0, 20, 3, 0, false, true, "0.000pV"},
        {"below the table end, trimmed", -0.0000001, 3, 0, 20, 3, 0, true, true, "0pV"},
        {"zero keeps its multiplier", 0, 3, 3, 20, 3, 6, true, true, "0mV"},
        {"zero untrimmed", 0, 3, 3, 20, 3, 6, false, true, "0.000V"},
        {"bit rate", 9600, 27, 4, 20, 3, 5, true, true, "9.6 kbps"},
        {"zero bit rate", 0, 27, 5, 20, 3, 5, true, true, "0 kbps"},
        {"above the table end", 2e15, 3, 4, 40, 3, 0, false, true, "2000.000TV"},
        {"digits cut, not rounded", 123.456, 23, 4, 20, 3, 3, true, true, "123"},
        {"no room for the terminator and one more", 1.5, 3, 4, 5, 3, 6, true, false, ""},
        {"just fits", 1.5, 3, 4, 6, 3, 6, true, true, "1.5V"},
        {"NaN", NAN, 3, 4, 20, 3, 6, false, true, "0.000V"},
        {"unit outside the table", 1, 99, 4, 20, 1, 6, true, true, "1"},
        // Ratios and levels read in their own unit, whatever the multiplier they come with.
        {"a small percentage", 0.05, 10, 4, 20, 3, 5, false, true, "0.050%"},
        {"a percentage in thousandths", 50, 10, 3, 20, 3, 5, false, true, "0.050%"},
        {"a large percentage", 1500, 10, 4, 20, 1, 6, false, true, "1500.0%"},
        {"a small gain", -0.043615, 4, 4, 20, 3, 5, false, true, "-0.044dB"},
        {"a small level in dBm", 0.0004, 30, 4, 20, 3, 5, true, true, "0dBm"},
        {"zero percent in thousandths", 0, 10, 3, 20, 3, 5, true, true, "0%"},
        {"a fraction of a degree", 0.5, 9, 4, 20, 1, 5, false, true, "0.5\xC2\xB0"},
    };
    for (const auto& c : cases) {
        Assistant a;
        a.set_value(c.value, c.unit, c.multiple);
        char buf[64];
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(a.LogicValueToStr(buf, c.size, c.decimals, c.sig, c.trim), c.ok) << c.what;
        EXPECT_STREQ(buf, c.text) << c.what;
    }
    Assistant a;
    EXPECT_FALSE(a.LogicValueToStr(nullptr, 10, 3, 6, true));
    char b[4] = "abc";
    EXPECT_FALSE(a.LogicValueToStr(b, 0, 3, 6, true));
    EXPECT_STREQ(b, "");
}

TEST(Assistant, MeasuredValuesTakeTheirUnitText) {
    EXPECT_EQ(value_text_with_unit(0.05, "%", 3, 5, false), "0.050%");
    EXPECT_EQ(value_text_with_unit(-0.043615, "dB", 3, 5, false), "-0.044dB");
    EXPECT_EQ(value_text_with_unit(0.0015, "V", 3, 5, true), "1.5mV");
    EXPECT_EQ(value_text_with_unit(2e-9, "Ws", 3, 5, true), "2nWs") << "a unit the table lacks follows the number";
}

TEST(Assistant, ParsesTypedValues) {
    struct Case {
        const char* text;
        short unit;
        short multiple;
        double result;
    } cases[] = {
        {"1.5mV", 3, 4, 0.0015}, {"1.5", 3, 4, 1.5},     {"1.5m", 3, 4, 0},
        {"1.5mA", 3, 4, 0},      {"-12.5 k", 23, 4, -12500}, {".5", 23, 4, 0.5},
        {"2k", 23, 5, 2},        {"+3", 23, 4, 3},       {"1.2.5", 23, 4, 12.5},
        {"5 Vrms", 29, 3, 5000}, {"1xxxxxxxxxx", 23, 4, 0},
    };
    for (const auto& c : cases) {
        Assistant a;
        a.set_value(7, c.unit, c.multiple);
        EXPECT_DOUBLE_EQ(a.parse_value(c.text, static_cast<int>(std::strlen(c.text))), c.result)
            << c.text;
        EXPECT_DOUBLE_EQ(a.get_logic_value()->Value, c.result == 0 ? 7 : c.result) << c.text;
    }
    Assistant a;
    EXPECT_EQ(a.parse_value(nullptr, 3), 0);
    // A long run of digits stays a number (no integer overflow).
    std::string many(40, '9');
    EXPECT_NEAR(a.parse_value(many.c_str(), 40), 1e40, 1e26);
}

TEST(Assistant, ParseTextLearnsMultiplierAndUnit) {
    struct Case {
        const char* text;
        double value;
        short multiple;
        short unit;
    } cases[] = {
        {"1.5", 1.5, 4, 11}, {"-2mV", -2, 3, 3}, {"3Q", 3, 4, 23}, {"5pts", 5, 0, 23},
        {"7ms", 7, 3, 1},
    };
    for (const auto& c : cases) {
        Assistant a;
        LogicValue out;
        out.oUnit.unit = 11;
        EXPECT_DOUBLE_EQ(a.parse_text(c.text, static_cast<int>(std::strlen(c.text)), &out),
                         c.value)
            << c.text;
        EXPECT_EQ(out.oUnit.Multiple, c.multiple) << c.text;
        EXPECT_EQ(out.oUnit.unit, c.unit) << c.text;
    }
}

TEST(Assistant, MultiplierConversions) {
    Assistant a;
    a.set_value(1.5, 3, 3);
    EXPECT_DOUBLE_EQ(a.get_base_value(), 0.0015);
    a.set_value(2, 3, 4);
    EXPECT_DOUBLE_EQ(a.change_multiple(6), 200);
    LogicValue v;
    v.Value = 2;
    v.oUnit.Multiple = 5;
    a.convert_multiple(&v, 4);
    EXPECT_DOUBLE_EQ(v.Value, 2000);
    a.convert_multiple(&v, 6);
    EXPECT_DOUBLE_EQ(v.Value, 0.002);
    EXPECT_STREQ(GetMultiple(2), "\xC2\xB5");
    EXPECT_STREQ(GetUnit(31), "\xCE\xA9");
    EXPECT_STREQ(GetUnit(-1), "");
    EXPECT_STREQ(GetMultiple(9), "");
    a.set_value(1, 3, 4);
    a.auto_multiple(400); // an unbounded significant-digit count stays bounded
    EXPECT_DOUBLE_EQ(a.get_logic_value()->Value, 1);
}

TEST(ValueUtils, FixedPointHexBitsAndUnits) {
    EXPECT_EQ(to_fixed_q10(1.75), 0x700);
    EXPECT_EQ(to_fixed_q10(-1.5), -1536);
    unsigned char out[4] = {};
    EXPECT_EQ(hex_str_to_bytes("1a:2B", out, 4), 2u);
    EXPECT_EQ(out[0], 0x1A);
    EXPECT_EQ(out[1], 0x2B);
    unsigned char bits[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(clear_bits_from(bits, 4, 12));
    EXPECT_EQ(bits[0], 0xFF);
    EXPECT_EQ(bits[1], 0x0F);
    EXPECT_EQ(bits[2], 0);
    EXPECT_EQ(bits[3], 0);
    EXPECT_FALSE(clear_bits_from(bits, 4, 32));
    EXPECT_FALSE(clear_bits_from(bits, 4, 0));
    EXPECT_EQ(unit_quotient(16, 3), 12);
    EXPECT_EQ(unit_product(3, 16), 0);
    EXPECT_EQ(unit_product(3, 12), 16);
    EXPECT_TRUE(is_equal_double(0.1 + 0.2, 0.3));
    EXPECT_TRUE(is_greater_equal_double(1, 1));
    EXPECT_FALSE(is_less_double(1, 1));
    char d[8];
    EXPECT_TRUE(format_double_trimmed(d, 8, 3, 2.5));
    EXPECT_STREQ(d, "2.5");
    EXPECT_TRUE(format_double_trimmed(d, 8, 2, 3.0));
    EXPECT_STREQ(d, "3");
    EXPECT_FALSE(format_double_trimmed(d, 8, 3, 1e300)) << "too long for the destination";
    EXPECT_FALSE(format_double_trimmed(nullptr, 8, 3, 1));
}

TEST(MeasRounding, StatisticsSeeTheDisplayedValue) {
    EXPECT_FLOAT_EQ(meas_display_round(1.23456f, 4, 4, false), 1.234f);
    EXPECT_FLOAT_EQ(meas_display_round(12345.6f, 4, 4, false), 12340.0f);
    install_meas_statistics_rounding();
    osc::MeasStatistics st(4, 4, false);
    st.add(1.23456f);
    EXPECT_FLOAT_EQ(st.current, 1.234f);
    osc::MeasStatistics::links() = {};
}

} // namespace
