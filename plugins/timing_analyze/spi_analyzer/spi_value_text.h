#pragma once
// Texts of limits and measured values in the SPI result tables.
#include <cstdint>
#include <string>

std::string format_time_ps(double ps);
std::string format_time_s(double s);
std::string format_frequency(float hz);
// kind: 0 volt, 1 ampere, 2 watt, any other a generic unit "U".
std::string format_level(std::int16_t kind, float value);
std::string format_scientific(int precision, double value);
