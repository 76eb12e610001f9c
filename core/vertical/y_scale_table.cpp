#include "core/vertical/y_scale_table.h"

#include <algorithm>

namespace {

struct YScaleRow {
    float mv;
    float column2;
    float divisor;
};

constexpr YScaleRow kRows[] = {
    {0.000001f, 0, 0}, {0.000002f, 0, 0}, {0.000005f, 0, 0}, {0.00001f, 0, 0}, {0.00002f, 0, 0},
    {0.00005f, 0, 0},  {0.0001f, 0, 0},   {0.0002f, 0, 0},   {0.0005f, 0, 0},  {0.001f, 0, 0},
    {0.002f, 0, 0},    {0.005f, 0, 0},    {0.01f, 0, 0},     {0.02f, 0, 0},    {0.05f, 0, 0},
    {0.1f, 0, 0},      {0.2f, 0, 0},      {0.5f, 100, 0},    {1, 100, -100},   {2, 100, -100},
    {5, 100, -150},    {10, 100, -100},   {20, 100, -100},   {50, 100, -150},  {100, 100, -100},
    {200, 100, -100},  {500, 100, -150},  {1000, 100, -100}, {2000, 100, -100}, {5000, 100, -150},
    {10000, 100, -100}, {20000, 100, -100}, {50000, 0, 0},   {100000, 0, 0},   {200000, 0, 0},
    {500000, 0, 0},    {1000000, 0, 0},   {2000000, 0, 0},   {5000000, 0, 0},
};
constexpr int kRowCount = sizeof kRows / sizeof kRows[0];
static_assert(kRowCount == kYScaleMax - kYScaleMin + 1, "one row per index");

const YScaleRow& row(int index) { return kRows[std::clamp(index - kYScaleMin, 0, kRowCount - 1)]; }

} // namespace

float get_yscale_volt(int index) { return row(index).mv; }

float get_yscale_entry(int index, float* divisor, float* column2) {
    const YScaleRow& r = row(index);
    if (divisor)
        *divisor = r.divisor;
    if (column2)
        *column2 = r.column2;
    return r.mv;
}

float get_yscale_divisor(int index) { return row(index).divisor; }

int find_yscale_index(double mv) {
    // The rows hold single-precision values: compared at that precision, a row's own value
    // (2e-6 mV, read back as volts and sent again) finds its row, not the next one above it.
    const float wanted = static_cast<float>(mv);
    for (int i = 0; i < kRowCount; ++i)
        if (kRows[i].mv >= wanted)
            return i + kYScaleMin;
    return kYScaleMax;
}
