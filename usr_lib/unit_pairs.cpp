#include "usr_lib/unit_pairs.h"

namespace {
constexpr int kUnitV = 3, kUnitVV = 5, kUnitVperV = 6, kUnitA = 12, kUnitAA = 13, kUnitW = 16, kUnitAperV = 17,
              kUnitVperA = 18, kUnitAperA = 19;
} // namespace

int get_product_unit(int a, int b) {
    if (a == kUnitV && b == kUnitV)
        return kUnitVV;
    if ((a == kUnitV && b == kUnitA) || (a == kUnitA && b == kUnitV))
        return kUnitW;
    if (a == kUnitA && b == kUnitA)
        return kUnitAA;
    return 0;
}

int get_ratio_unit(int numerator, int denominator) {
    struct Row {
        int num, den, unit;
    };
    static constexpr Row kRows[] = {
        {kUnitW, kUnitV, kUnitA},      {kUnitW, kUnitA, kUnitV},      {kUnitA, kUnitA, kUnitAperA},
        {kUnitV, kUnitV, kUnitVperV},  {kUnitA, kUnitV, kUnitAperV},  {kUnitV, kUnitA, kUnitVperA},
    };
    for (const Row& r : kRows)
        if (r.num == numerator && r.den == denominator)
            return r.unit;
    return 0;
}
