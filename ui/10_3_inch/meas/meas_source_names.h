#pragma once
// Short names and display colours of the measurement sources, shared by the result tiles, the
// statistics miniatures and windows and the time-trend window.
#include <cstdint>

inline constexpr std::uint32_t kMeasDigitalColour = 0x3399FF;
inline constexpr std::uint32_t kCounterTrigColour = 0xFF0000;
inline constexpr std::uint8_t kCounterTrigSource = 4;

// "C1".."C4", "M1".."M4", "D0".."D15" (D6 as " D6"); "" above 23.
const char* meas_source_short_name(std::uint8_t src);
// The counter's readout sources: "C1".."C4", "Trig"; "" above 4.
const char* counter_source_name(std::uint8_t src);
// The voltmeter's channels: "C1".."C4"; "" above 3.
const char* dvm_source_name(std::uint8_t src);
// 0xRRGGBB: a digital source 0x3399FF, a channel its display colour (CH1..CH4 fixed, math
// channels their colour cell), white without a channel model.
std::uint32_t meas_source_colour(std::uint8_t src);
