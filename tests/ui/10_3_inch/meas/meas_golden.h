#pragma once
// Pictures of the statistics widgets against golden PNGs in tests/ui/10_3_inch/meas/golden.
// The goldens are written by the toolkit's PNG writer: after an intended change of the drawing
//   OSC_UPDATE_GOLDEN=1 build/tests/ui_meas_windows_test --gtest_filter='*Golden*'
// and look at them before committing. With OSC_MEAS_ACTUAL_DIR set the test also writes what it
// drew there (meas_golden_check.py compares those with the goldens through PIL).
#include <cstdint>
#include <string>

// Empty when the w x h pixels (0xAARRGGBB) equal the golden `name`; otherwise what differs.
std::string compare_meas_golden(const std::string& name, const std::uint32_t* pixels, int w, int h);
