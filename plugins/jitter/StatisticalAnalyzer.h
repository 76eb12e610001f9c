#pragma once
// Error function by Romberg integration, its complement, their inverses by bisection and
// the inverse Gaussian tail probability used by the Q-scale decomposition.
namespace osc::jitter {

class StatisticalAnalyzer {
public:
    static double Erf(double x);
    static double Erfc(double x);

    // x in [0, 30] with Erfc(x) within tolerance of p (bisection, at most 31 halvings).
    static double ErfcInverse(double p, double tolerance);
    // 0 for p >= 1, the largest finite double for p <= 0.
    static double ErfcInverseClamped(double p, double tolerance);
    // sqrt(2) * ErfcInverse(2p): 0 for 2p >= 1, +inf for 2p <= 0.
    static double QInverse(double p, double tolerance);
    // 0 for p <= 0, the largest finite float for p >= 1.
    static float ErfInverse(float p, float tolerance);
};

} // namespace osc::jitter
