#include "plugins/jitter/Integrator.h"

#include <cmath>
#include <utility>
#include <vector>

namespace osc::jitter {

Integrator::Integrator(Integrand integrand) : integrand_(std::move(integrand)) {}

double Integrator::Integrate(const std::string& method, double a, double b, double tolerance) const {
    if (method == "Trapezoid") {
        return static_cast<double>(IntegrateTrapezoid(a, b, tolerance));
    }
    return IntegrateRomberg(a, b, tolerance);
}

double Integrator::IntegrateRomberg(double a, double b, double tolerance) const {
    const Integrand& f = integrand_;
    double h = b - a;
    std::vector<double> previous{(f(a) + f(b)) * h * 0.5};
    std::vector<double> current;
    for (int i = 0; i < kMaxRefinements; ++i) {
        h *= 0.5;
        double sum = 0.0;
        const long long newPoints = 1LL << i;
        for (long long j = 1; j <= 2 * newPoints - 1; j += 2) {
            sum += f(a + static_cast<double>(j) * h);
        }
        current.assign(static_cast<size_t>(i) + 2, 0.0);
        current[0] = 0.5 * previous[0] + h * sum;
        double power = 1.0;
        for (int k = 0; k <= i; ++k) {
            power *= 4.0;
            current[k + 1] = current[k] + (current[k] - previous[k]) / (power - 1.0);
        }
        if (i >= 1 && tolerance > std::fabs(current[i + 1] - previous[i])) {
            return current[i + 1];
        }
        std::swap(previous, current);
    }
    return previous.back();
}

float Integrator::IntegrateTrapezoid(double a, double b, double tolerance) const {
    const Integrand& f = integrand_;
    auto fs = [&f](float t) { return static_cast<float>(f(static_cast<double>(t))); };
    const auto af = static_cast<float>(a);
    const auto bf = static_cast<float>(b);
    const auto tol = static_cast<float>(tolerance);

    float h = bf - af;
    float estimate = (fs(af) + fs(bf)) * h * 0.5f;
    // Bounded like Romberg: past the bound, or once a step no longer moves the abscissa
    // in single precision, the last estimate is as good as this rule gets.
    for (int round = 0; round < kMaxRefinements; ++round) {
        auto t = static_cast<float>(static_cast<double>(af) + 0.5 * static_cast<double>(h));
        float sum = 0.0f;
        while (bf > t) {
            sum += fs(t);
            const float next = t + h;
            if (!(next > t)) {
                return estimate;
            }
            t = next;
        }
        const float refined = (estimate + h * sum) * 0.5f;
        if (std::fabs(refined - estimate) < tol) {
            return refined;
        }
        h *= 0.5f;
        estimate = refined;
    }
    return estimate;
}

} // namespace osc::jitter
