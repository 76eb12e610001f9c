#include "plugins/jitter/RadixFft.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace osc::jitter {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Bits needed to index n elements: smallest b with 2^b >= n.
int indexBits(size_t n) {
    int b = 0;
    while ((size_t{1} << b) < n) {
        ++b;
    }
    return b;
}

} // namespace

bool IsPowerOfTwo(int n) {
    const auto u = static_cast<std::uint32_t>(n);
    return (u & (u - 1u)) == 0u;
}

int NextPowerOfTwo(int n) {
    if (n <= 1) {
        return 1;
    }
    auto m = static_cast<std::uint32_t>(n - 1);
    m |= m >> 1;
    m |= m >> 2;
    m |= m >> 4;
    m |= m >> 8;
    m |= m >> 16;
    return static_cast<int>(std::min<std::uint32_t>(m, (1u << 30) - 1u) + 1u);
}

void BitReversePermute(std::vector<float>& re, std::vector<float>& im) {
    if (re.size() != im.size()) {
        return;
    }
    const size_t n = re.size();
    const int bits = indexBits(n);
    for (size_t j = 0; j < n; ++j) {
        size_t r = 0;
        for (int k = 0; k < bits; ++k) {
            r |= ((j >> k) & 1u) << (bits - 1 - k);
        }
        if (j < r && r < n) {
            std::swap(re[j], re[r]);
            std::swap(im[j], im[r]);
        }
    }
}

ComplexList Fft(const ComplexList& x, int s) {
    const size_t n = x.size();
    if (n < 2 || (n & (n - 1)) != 0) {
        return {};
    }
    std::vector<float> re(n);
    std::vector<float> im(n);
    for (size_t i = 0; i < n; ++i) {
        re[i] = static_cast<float>(x[i].real());
        im[i] = static_cast<float>(x[i].imag());
    }
    BitReversePermute(re, im);

    const float fn = static_cast<float>(n);
    const size_t half = n / 2;
    const float theta = static_cast<float>(static_cast<double>(2.0f * static_cast<float>(s)) * kPi / fn);
    const float c = std::cos(theta);
    const float d = std::sin(theta);
    std::vector<float> cosT(half);
    std::vector<float> sinT(half);
    cosT[0] = 1.0f;
    sinT[0] = 0.0f;
    if (n > 3) {
        for (size_t i = 1; i < half; ++i) {
            cosT[i] = std::fmaf(c, cosT[i - 1], -(d * sinT[i - 1]));
            sinT[i] = std::fmaf(cosT[i - 1], d, c * sinT[i - 1]);
        }
    }

    for (size_t e = 2; e <= n; e *= 2) {
        const size_t h = e / 2;
        const float fe = static_cast<float>(e);
        for (size_t k = 0; k < n; k += e) {
            for (size_t i = 0; i < h; ++i) {
                const auto t = static_cast<size_t>(static_cast<float>(i) * fn / fe);
                const float wc = cosT[t];
                const float ws = sinT[t];
                const size_t p = k + i;
                const size_t q = p + h;
                const float vRe = std::fmaf(wc, re[q], -(ws * im[q]));
                const float vIm = std::fmaf(wc, im[q], re[q] * ws);
                const float aRe = re[p];
                const float aIm = im[p];
                re[p] = aRe + vRe;
                im[p] = aIm + vIm;
                re[q] = aRe - vRe;
                im[q] = aIm - vIm;
            }
        }
    }

    ComplexList out(n);
    for (size_t i = 0; i < n; ++i) {
        out[i] = {static_cast<double>(re[i]), static_cast<double>(im[i])};
    }
    return out;
}

ComplexList ForwardFft(const ComplexList& x) {
    return Fft(x, -1);
}

ComplexList InverseFft(const ComplexList& X) {
    ComplexList out = Fft(X, +1);
    const double scale = static_cast<double>(out.size() / 2);
    for (auto& v : out) {
        v = {v.real() / scale, v.imag() / scale};
    }
    return out;
}

std::vector<double> PadToPowerOfTwo(const std::vector<double>& x, int L) {
    std::int64_t target;
    if (IsPowerOfTwo(L)) {
        target = L;
    } else if (L <= 1) {
        target = 1;
    } else {
        target = NextPowerOfTwo(L);
    }
    if (target < 0) {
        target = 0;
    }
    const auto size = static_cast<std::int64_t>(x.size());
    if (size < target) {
        std::vector<double> out(x);
        out.resize(static_cast<size_t>(target), 0.0);
        return out;
    }
    const std::int64_t keep = std::min(size, 2 * target);
    return std::vector<double>(x.begin(), x.begin() + keep);
}

} // namespace osc::jitter
