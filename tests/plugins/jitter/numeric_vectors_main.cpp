// Writes the numeric kernels' results on seeded random inputs as JSON on standard output.
// check_numeric_vectors.py recomputes every case independently with numpy and compares.
#include "plugins/jitter/FitPrimitives.h"
#include "plugins/jitter/Integrator.h"
#include "plugins/jitter/QuadraticFit.h"
#include "plugins/jitter/RadixFft.h"
#include "plugins/jitter/SpectrumEstimate.h"
#include "plugins/jitter/StatisticalAnalyzer.h"
#include "plugins/jitter/WindowFunctions.h"
#include "plugins/jitter/cubicspline/CubicSpline.h"
#include "plugins/jitter/cubicspline/TriDiagonalMatrixF.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace osc::jitter;

constexpr double kPi = 3.14159265358979323846;

// Minimal JSON writer: one object per case, numbers at full precision.
class CaseWriter {
public:
    CaseWriter() { std::printf("[\n"); }
    ~CaseWriter() { std::printf("\n]\n"); }

    void begin(const std::string& kind) {
        std::printf("%s{\"kind\": \"%s\"", first_ ? "" : ",\n", kind.c_str());
        first_ = false;
    }
    void end() { std::printf("}"); }

    void number(const char* key, double v) {
        std::printf(", \"%s\": ", key);
        put(v);
    }
    void text(const char* key, const std::string& v) { std::printf(", \"%s\": \"%s\"", key, v.c_str()); }
    template <typename T>
    void list(const char* key, const std::vector<T>& v) {
        std::printf(", \"%s\": [", key);
        for (size_t i = 0; i < v.size(); ++i) {
            std::fputs(i ? ", " : "", stdout);
            put(static_cast<double>(v[i]));
        }
        std::printf("]");
    }
    void complexList(const char* key, const ComplexList& v) {
        std::vector<double> re, im;
        for (const auto& c : v) {
            re.push_back(c.real());
            im.push_back(c.imag());
        }
        list((std::string(key) + "_re").c_str(), re);
        list((std::string(key) + "_im").c_str(), im);
    }
    void matrix(const char* key, const Matrix3x3& m) {
        std::vector<double> flat;
        for (const auto& row : m) {
            flat.insert(flat.end(), row.begin(), row.end());
        }
        list(key, flat);
    }

private:
    static void put(double v) {
        if (std::isnan(v)) {
            std::printf("NaN");
        } else if (std::isinf(v)) {
            std::printf(v > 0 ? "Infinity" : "-Infinity");
        } else {
            std::printf("%.17g", v);
        }
    }
    bool first_ = true;
};

std::mt19937 rng(20260413u);

float uniformF(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}
double uniformD(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}
int uniformI(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

void splines(CaseWriter& out) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int round = 0; round < 6; ++round) {
        const int k = uniformI(2, 16);
        std::vector<float> x(k), y(k);
        x[0] = uniformF(-3, 3);
        for (int i = 0; i < k; ++i) {
            if (i > 0) {
                x[i] = x[i - 1] + uniformF(0.5f, 1.5f);
            }
            y[i] = uniformF(-1, 1);
        }
        std::vector<float> xs(25);
        for (float& v : xs) {
            v = uniformF(x[0], x[k - 1] + 0.5f);
        }
        std::sort(xs.begin(), xs.end());
        const bool clamped = round % 2 == 1;
        const float start = clamped ? uniformF(-2, 2) : nan;
        const float end = clamped ? uniformF(-2, 2) : nan;
        CubicSpline spline(x, y, start, end);
        out.begin("spline");
        out.list("x", x);
        out.list("y", y);
        out.list("xs", xs);
        out.number("start", start);
        out.number("end", end);
        out.list("values", spline.Evaluate(xs));
        out.list("slopes", spline.EvaluateSlope(xs));
        out.end();
    }
}

void tridiagonal(CaseWriter& out) {
    for (int round = 0; round < 4; ++round) {
        const int n = uniformI(1, 40);
        TriDiagonalMatrixF m(n);
        std::vector<float> d(n);
        for (int i = 0; i < n; ++i) {
            m.A[i] = i > 0 ? uniformF(-1, 1) : 0.0f;
            m.C[i] = i < n - 1 ? uniformF(-1, 1) : 0.0f;
            m.B[i] = uniformF(2.5f, 4.0f) * (uniformI(0, 1) ? 1.0f : -1.0f);
            d[i] = uniformF(-5, 5);
        }
        out.begin("tridiagonal");
        out.list("a", m.A);
        out.list("b", m.B);
        out.list("c", m.C);
        out.list("d", d);
        out.list("x", m.solve(d));
        out.end();
    }
}

void fits(CaseWriter& out) {
    for (int round = 0; round < 5; ++round) {
        Matrix3x3 m{};
        for (auto& row : m) {
            for (double& v : row) {
                v = uniformD(-2, 2);
            }
        }
        m[round % 3][round % 3] += 4.0;
        out.begin("inverse");
        out.matrix("m", m);
        out.matrix("inv", Invert3x3(m));
        out.end();
    }
    for (int round = 0; round < 5; ++round) {
        const int size = uniformI(8, 40);
        std::vector<float> values(size);
        const float qa = uniformF(-3, 3), qb = uniformF(-3, 3), qc = uniformF(-3, 3);
        for (int i = 0; i < size; ++i) {
            const float xi = static_cast<float>(i / 10.0);
            values[i] = qa * xi * xi + qb * xi + qc + uniformF(-0.2f, 0.2f);
        }
        const int start = uniformI(0, size - 6);
        const int end = uniformI(start + 5, size);
        const Parabola p = FitWeightedParabola(values, end, start);
        out.begin("weighted_parabola");
        out.list("values", values);
        out.number("start", start);
        out.number("end", end);
        out.list("coef", std::vector<double>{p.a, p.b, p.c});
        out.end();
    }
    for (int round = 0; round < 4; ++round) {
        const int n = uniformI(3, 30);
        std::vector<double> x(n), y(n);
        for (int i = 0; i < n; ++i) {
            x[i] = uniformD(-4, 4);
            y[i] = uniformD(-10, 10);
        }
        const Parabola p = FitParabola(x, y, static_cast<float>(n));
        const Line line = FitLineSingle(std::vector<float>(x.begin(), x.end()), std::vector<float>(y.begin(), y.end()), n);
        out.begin("parabola");
        out.list("x", x);
        out.list("y", y);
        out.list("coef", std::vector<double>{p.a, p.b, p.c});
        out.list("line", std::vector<double>{line.slope, line.intercept});
        out.end();
    }
}

void transforms(CaseWriter& out) {
    for (int bits = 1; bits <= 12; ++bits) {
        const int n = 1 << bits;
        ComplexList x(n);
        for (auto& v : x) {
            v = {uniformD(-1, 1), uniformD(-1, 1)};
        }
        out.begin("fft");
        out.complexList("x", x);
        out.complexList("forward", ForwardFft(x));
        out.complexList("inverse", InverseFft(x));
        out.end();
    }
    for (int n : {2, 3, 5, 8, 17, 64, 101}) {
        out.begin("windows");
        out.number("n", n);
        for (int type = 0; type <= 6; ++type) {
            out.list(("w" + std::to_string(type)).c_str(), MakeWindow(n, type));
        }
        out.end();
    }
    std::vector<double> args, values;
    for (int i = 0; i < 40; ++i) {
        const float a = uniformF(0, 12);
        args.push_back(a);
        values.push_back(BesselI0(a));
    }
    out.begin("bessel");
    out.list("x", args);
    out.list("i0", values);
    out.end();
}

void spectra(CaseWriter& out) {
    for (int L : {8, 12, 64, 100, 256}) {
        for (int window : {WindowRectangular, WindowHann}) {
            std::vector<double> x(L + 5);
            const double f = uniformD(0.05, 0.45);
            for (size_t i = 0; i < x.size(); ++i) {
                x[i] = std::sin(2 * kPi * f * static_cast<double>(i)) + uniformD(-0.3, 0.3) + 0.5;
            }
            out.begin("spectrum");
            out.list("x", x);
            out.number("L", L);
            out.number("window", window);
            out.number("p", 0.5);
            out.list("amplitude", EstimateSpectrum(x, window, FormAmplitude, L, 0, 0, 0.5f));
            out.list("power", EstimateSpectrum(x, window, FormPower, L, 0, 0, 0.5f));
            out.list("density", EstimateSpectrum(x, window, FormPowerDensity, L, 0, 0, 0.5f));
            out.list("degrees", EstimateSpectrum(x, window, FormPhase, L, 0, 0, 0.5f));
            out.list("radians", EstimateSpectrum(x, window, FormPhase, L, 0, 1, 0.5f));
            out.list("delay", EstimateSpectrum(x, window, FormPhase, L, 0, 2, 0.5f));
            out.end();
        }
    }
}

void integrals(CaseWriter& out) {
    struct Case {
        const char* name;
        Integrator::Integrand f;
        double a, b;
    };
    const Case cases[] = {
        {"exp", [](double t) { return std::exp(t); }, 0, 2},
        {"sin", [](double t) { return std::sin(t); }, 0, kPi},
        {"lorentz", [](double t) { return 1.0 / (1.0 + t * t); }, 0, 1},
        {"quintic", [](double t) { return t * t * t * t * t - t; }, -1, 2},
        {"gauss", [](double t) { return std::exp(-t * t); }, -3, 1},
    };
    for (const Case& c : cases) {
        const Integrator integrator(c.f);
        out.begin("integral");
        out.text("name", c.name);
        out.number("a", c.a);
        out.number("b", c.b);
        out.number("romberg", integrator.Integrate("Romberg", c.a, c.b, 1e-10));
        out.number("trapezoid", integrator.Integrate("Trapezoid", c.a, c.b, 1e-5));
        out.end();
    }
    std::vector<double> xs, erf, ps, inv, qs, qinv;
    for (int i = 0; i < 30; ++i) {
        const double x = uniformD(-4, 4);
        xs.push_back(x);
        erf.push_back(StatisticalAnalyzer::Erf(x));
    }
    for (int i = 0; i < 20; ++i) {
        const double p = std::pow(10.0, uniformD(-3, -0.05));
        ps.push_back(p);
        inv.push_back(StatisticalAnalyzer::ErfcInverse(p, 1e-10));
        const double q = std::pow(10.0, uniformD(-3, -0.4));
        qs.push_back(q);
        qinv.push_back(StatisticalAnalyzer::QInverse(q, 1e-10));
    }
    out.begin("erf");
    out.list("x", xs);
    out.list("erf", erf);
    out.list("p", ps);
    out.list("erfcinv", inv);
    out.list("q", qs);
    out.list("qinv", qinv);
    out.end();
}

} // namespace

int main() {
    CaseWriter out;
    splines(out);
    tridiagonal(out);
    fits(out);
    transforms(out);
    spectra(out);
    integrals(out);
    return 0;
}
