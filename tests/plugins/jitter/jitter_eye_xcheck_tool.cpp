// Writes a seeded raster, matrix and list with this library's eye transforms, for
// tests/plugins/jitter/jitter_eye_xcheck.py to recompute with numpy.
// Usage: jitter_eye_xcheck_tool <output folder>
#include "EyeDiagram.h"
#include "EyeMatrix.h"
#include "EyeRaster.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using osc::jitter::EyeMatrix;
using osc::jitter::EyeRaster;

bool WriteRaster(const std::string& path, const EyeRaster& r)
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    for (std::int32_t y = 0; y < r.Height(); ++y) {
        for (std::int32_t c = 0; c < r.Width(); ++c) std::fprintf(f, "%d%c", r.Cell(y, c), c + 1 < r.Width() ? ' ' : '\n');
    }
    return std::fclose(f) == 0;
}

bool WriteMatrix(const std::string& path, const EyeMatrix& m)
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    for (const auto& list : m) {
        for (std::size_t i = 0; i < list.size(); ++i) std::fprintf(f, "%.9g%c", list[i], i + 1 < list.size() ? ' ' : '\n');
    }
    return std::fclose(f) == 0;
}

bool WriteList(const std::string& path, const std::vector<float>& v)
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    for (float x : v) std::fprintf(f, "%.9g\n", static_cast<double>(x));
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::mt19937 rng(21);
    std::uniform_int_distribution<int> cell(0, 500);

    EyeRaster r(7, 5);
    for (auto& c : r.Cells()) c = static_cast<std::int16_t>(cell(rng));
    EyeMatrix m(6, std::vector<float>(4));
    for (auto& list : m) {
        for (float& c : list) c = static_cast<float>(cell(rng));
    }
    std::uniform_real_distribution<float> value(0.0f, 256.0f);
    std::vector<float> v(50);
    for (float& x : v) x = value(rng);
    std::int32_t n = static_cast<std::int32_t>(v.size());

    bool ok = WriteRaster(dir + "/raster.txt", r);
    ok = ok && WriteRaster(dir + "/rotated.txt", osc::jitter::RotateRaster(r));
    ok = ok && WriteRaster(dir + "/mirror_columns.txt", osc::jitter::MirrorRaster(r, false, true));
    ok = ok && WriteRaster(dir + "/mirror_both.txt", osc::jitter::MirrorRaster(r, true, true));
    ok = ok && WriteMatrix(dir + "/matrix.txt", m);
    ok = ok && WriteMatrix(dir + "/matrix_rotated.txt", osc::jitter::RotateMatrix(m));
    ok = ok && WriteList(dir + "/values.txt", v);
    ok = ok && WriteList(dir + "/upsampled.txt", osc::jitter::EyeDiagram::UpsampleLinear(v, 0, n, 7));
    if (!ok) {
        std::fprintf(stderr, "cannot write to %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
