// Writes a seeded raster, matrix and list with this library's eye transforms, for
// tests/plugins/jitter/jitter_eye_xcheck.py to recompute with numpy.
// Usage: jitter_eye_xcheck_tool <output folder>
#include "plugins/jitter/EyeDiagram.h"
#include "plugins/jitter/EyeMatrix.h"
#include "plugins/jitter/EyeRaster.h"
#include "tests/plugins/jitter/xcheck_write.h"

#include <random>
#include <string>
#include <vector>

namespace {

using osc::jitter::EyeMatrix;
using osc::jitter::EyeRaster;

using osc::jitter::xcheck::Digits;

// One line a raster row.
bool WriteRaster(const std::string& path, const EyeRaster& r)
{
    std::vector<std::vector<std::int16_t>> rows(static_cast<std::size_t>(r.Height()));
    for (std::int32_t y = 0; y < r.Height(); ++y) {
        for (std::int32_t c = 0; c < r.Width(); ++c) rows[static_cast<std::size_t>(y)].push_back(r.Cell(y, c));
    }
    return osc::jitter::xcheck::WriteRows(path, rows);
}

bool WriteMatrix(const std::string& path, const EyeMatrix& m)
{
    return osc::jitter::xcheck::WriteRows(path, m, Digits::Float);
}

bool WriteList(const std::string& path, const std::vector<float>& v)
{
    return osc::jitter::xcheck::WriteColumn(path, v, Digits::Float);
}

bool WriteAll(const std::string& dir)
{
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
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    return osc::jitter::xcheck::RunTool(argc, argv, WriteAll);
}
