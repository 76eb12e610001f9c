#include "tests/ui/10_3_inch/meas/meas_golden.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdlib>

#include "toolkit/lvgl.h"
#include "toolkit/tk_mem_disp.h"

namespace {

bool write(const std::string& path, const std::uint32_t* pixels, int w, int h) {
    return osc::toolkit::write_png(path, reinterpret_cast<const lv_color_t*>(pixels), (lv_coord_t)w, (lv_coord_t)h);
}

} // namespace

std::string compare_meas_golden(const std::string& name, const std::uint32_t* pixels, int w, int h) {
    const std::string golden = std::string(MEAS_GOLDEN_DIR) + "/" + name + ".png";
    if (const char* update = std::getenv("OSC_UPDATE_GOLDEN"); update && *update == '1')
        return write(golden, pixels, w, h) ? std::string() : "cannot write " + golden;
    if (const char* dir = std::getenv("OSC_MEAS_ACTUAL_DIR"); dir && *dir)
        write(std::string(dir) + "/" + name + ".png", pixels, w, h);

    int gw = 0, gh = 0, n = 0;
    unsigned char* ref = stbi_load(golden.c_str(), &gw, &gh, &n, 4);
    if (!ref)
        return "no golden " + golden;
    std::string problem;
    if (gw != w || gh != h) {
        problem = "golden size " + std::to_string(gw) + "x" + std::to_string(gh);
    } else {
        for (int i = 0; i < w * h && problem.empty(); i++) {
            const std::uint32_t c = pixels[i];
            const unsigned char* r = ref + 4 * i;
            if (r[0] != (c >> 16 & 0xFF) || r[1] != (c >> 8 & 0xFF) || r[2] != (c & 0xFF) || r[3] != (c >> 24))
                problem = "first difference at (" + std::to_string(i % w) + ", " + std::to_string(i / w) + ")";
        }
    }
    stbi_image_free(ref);
    return problem;
}
