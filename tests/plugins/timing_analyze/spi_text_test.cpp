// The SPI result tables' value texts: prefixes, the first matching range, trimming.
#include "plugins/timing_analyze/spi_analyzer/spi_value_text.h"

#include <gtest/gtest.h>

TEST(SpiValueText, TimesFrequenciesLevelsAndScientific) {
    struct {
        std::string got, want;
    } const cases[] = {
        {format_time_ps(2500), "2.5ns"},
        {format_time_ps(1000), "1000ps"},
        {format_time_ps(-1500), "-1.5ns"},
        {format_time_ps(-2e12), "-2s"},
        {format_time_ps(0.0004), "0ps"},
        {format_time_s(5e-9), "5ns"},
        {format_time_s(2e-6), "2us"},
        {format_time_s(1e-9), "1ns"},
        {format_time_s(0), "0ps"},
        {format_time_s(-0.002), "-2000000000ps"},
        {format_time_s(12.34), "12.34s"},
        {format_frequency(1000000), "1000KHz"},
        {format_frequency(12500000), "12.5MHz"},
        {format_frequency(50), "50Hz"},
        {format_level(0, 0), "0mV"},
        {format_level(0, 1), "1000mV"},
        {format_level(0, 3.3f), "3.3V"},
        {format_level(0, 1000), "1000V"},
        {format_level(0, 2500), "2.5kV"},
        {format_level(0, -0.5f), "-500mV"},
        {format_level(0, -2000), "-2kV"},
        {format_level(1, 2), "2A"},
        {format_level(2, 2), "2W"},
        {format_level(7, 2), "2U"},
        {format_scientific(6, 3.3), "3.300000e+00"},
        {format_scientific(2, -0.00125), "-1.25e-03"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}
