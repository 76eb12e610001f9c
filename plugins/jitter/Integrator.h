#pragma once
// Integrates a function of one real variable over an interval by the trapezoid or the
// Romberg rule.
#include <functional>
#include <string>

namespace osc::jitter {

class Integrator {
public:
    using Integrand = std::function<double(double)>;

    Integrator() = default;
    explicit Integrator(Integrand integrand);

    // "Trapezoid" selects the trapezoid rule, every other name Romberg. Without an
    // integrand the call throws std::bad_function_call.
    double Integrate(const std::string& method, double a, double b, double tolerance) const;

    // At most 19 refinements; returns the last diagonal value when the tolerance is not met.
    double IntegrateRomberg(double a, double b, double tolerance) const;

    // Single precision throughout, at most 19 halvings; returns the last estimate when the
    // tolerance is not met or the step no longer moves the abscissa.
    float IntegrateTrapezoid(double a, double b, double tolerance) const;

    static constexpr int kMaxRefinements = 19;

private:
    Integrand integrand_;
};

} // namespace osc::jitter
