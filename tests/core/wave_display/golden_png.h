#pragma once
// Golden-image checks of the waveform area. A region of a 1000-wide pixel buffer is compared
// with a PNG under tests/core/wave_display/golden. On a mismatch (or a missing golden) the
// actual image is written to the test's temporary directory and its path is reported.
// After an intended change of the drawing, regenerate the goldens with
//   OSC_UPDATE_GOLDEN=1 build/tests/core_wave_display_test
// and look at them before committing.
#include <cstdint>
#include <string>

struct GoldenRegion {
    int x, y, width, height;
};

// Empty when the region matches the golden; otherwise what differed and where the actual
// image was written.
std::string compare_golden(const std::string& name, const std::uint32_t* pixels, const GoldenRegion& r);
// Writes a region as an RGB PNG; false on failure.
bool write_region_png(const std::string& path, const std::uint32_t* pixels, const GoldenRegion& r);
