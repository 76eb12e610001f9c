#include "tests/core/wave_display/golden_png.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kStride = 1000;

std::vector<unsigned char> to_rgb(const std::uint32_t* px, const GoldenRegion& r) {
    std::vector<unsigned char> rgb(std::size_t(r.width) * r.height * 3);
    std::size_t o = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            const std::uint32_t c = px[std::size_t(y) * kStride + x];
            rgb[o++] = c >> 16 & 0xFF;
            rgb[o++] = c >> 8 & 0xFF;
            rgb[o++] = c & 0xFF;
        }
    return rgb;
}

} // namespace

bool write_region_png(const std::string& path, const std::uint32_t* pixels, const GoldenRegion& r) {
    const std::vector<unsigned char> rgb = to_rgb(pixels, r);
    return stbi_write_png(path.c_str(), r.width, r.height, 3, rgb.data(), r.width * 3) != 0;
}

std::string compare_golden(const std::string& name, const std::uint32_t* pixels, const GoldenRegion& r) {
    const std::string golden = std::string(WAVE_GOLDEN_DIR) + "/" + name + ".png";
    const char* update = std::getenv("OSC_UPDATE_GOLDEN");
    if (update && *update == '1')
        return write_region_png(golden, pixels, r) ? std::string() : "cannot write " + golden;

    const std::vector<unsigned char> actual = to_rgb(pixels, r);
    int w = 0, h = 0, n = 0;
    unsigned char* ref = stbi_load(golden.c_str(), &w, &h, &n, 3);
    std::string problem;
    if (!ref) {
        problem = "no golden " + golden;
    } else {
        if (w != r.width || h != r.height) {
            problem = "golden size " + std::to_string(w) + "x" + std::to_string(h);
        } else {
            for (std::size_t i = 0; i < actual.size(); i += 3)
                if (actual[i] != ref[i] || actual[i + 1] != ref[i + 1] || actual[i + 2] != ref[i + 2]) {
                    const std::size_t p = i / 3;
                    problem = "first difference at (" + std::to_string(r.x + int(p % r.width)) + ", " +
                              std::to_string(r.y + int(p / r.width)) + ")";
                    break;
                }
        }
        stbi_image_free(ref);
    }
    if (problem.empty())
        return problem;
    const std::string out = ::testing::TempDir() + name + ".actual.png";
    write_region_png(out, pixels, r);
    return problem + "; actual image: " + out;
}
