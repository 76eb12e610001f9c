// Prints bessel_i0 over 0..50 in steps of 0.125, one "x value" pair per line, for the
// numpy comparison (y_filters_i0_check.py).
#include "core/vertical/y_filters.h"

#include <cstdio>

int main() {
    for (int i = 0; i <= 400; ++i) {
        const double x = i * 0.125;
        std::printf("%.17g %.17g\n", x, bessel_i0(x));
    }
    return 0;
}
