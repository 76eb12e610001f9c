// Prints the taps of the math filter design: one line per (kind, order, a, b) case, "kind n a b"
// followed by the n + 1 taps.
#include "plugins/math/MathOpt.h"

#include <cstdio>
#include <vector>

int main() {
    struct Case {
        int kind, n;
        double a, b;
    } cases[] = {{0, 80, 0.01, 0.3}, {1, 80, 0.2, 0.5}, {2, 80, 0.1, 0.6}, {3, 80, 0.25, 0.75},
                 {0, 116, 0.01, 0.05}, {0, 80, 0.01, 1.2375}, {2, 7, 0.3, 0.9}, {3, 10, 0.1, 0.2}};
    for (const Case& c : cases) {
        std::vector<float> h(static_cast<std::size_t>(c.n) + 1);
        MathOpt::fir_design(c.kind, h.data(), c.n, c.a, c.b);
        std::printf("%d %d %.9g %.9g", c.kind, c.n, c.a, c.b);
        for (float v : h)
            std::printf(" %.9g", static_cast<double>(v));
        std::printf("\n");
    }
    return 0;
}
