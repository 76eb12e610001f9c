#include "usr_lib/value_utils.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

struct UnitRule {
    int a, b, result;
};
constexpr UnitRule products[] = {{3, 3, 5}, {3, 12, 16}, {12, 3, 16}, {12, 12, 13}};
constexpr UnitRule quotients[] = {{16, 3, 12}, {16, 12, 3}, {12, 12, 19},
                                  {3, 3, 6},   {12, 3, 17}, {3, 12, 18}};

template <std::size_t N>
int lookup(const UnitRule (&rules)[N], int a, int b) {
    for (const auto& r : rules)
        if (r.a == a && r.b == b)
            return r.result;
    return 0;
}

} // namespace

int unit_product(int a, int b) { return lookup(products, a, b); }
int unit_quotient(int a, int b) { return lookup(quotients, a, b); }

bool is_equal_double(double a, double b) { return std::fabs(a - b) <= DBL_EPSILON; }
bool is_greater_double(double a, double b) { return a - b > DBL_EPSILON; }
bool is_less_double(double a, double b) { return a - b < -DBL_EPSILON; }
bool is_greater_equal_double(double a, double b) {
    return is_greater_double(a, b) || is_equal_double(a, b);
}
bool is_less_equal_double(double a, double b) {
    return is_less_double(a, b) || is_equal_double(a, b);
}
bool is_equal_float(float a, float b) { return std::fabs(a - b) <= FLT_EPSILON; }

int to_fixed_q10(double x) {
    double ip = std::floor(x);
    double frac = x - ip;
    unsigned bits = 0;
    for (int b = 9; b >= 0; --b) {
        frac *= 2;
        if (frac >= 1) {
            bits |= 1u << b;
            frac -= 1;
        }
    }
    unsigned whole = static_cast<unsigned>(static_cast<int>(ip));
    return static_cast<int>((whole << 10) | bits);
}

bool format_double_trimmed(char* dst, int len, int precision, double x) {
    if (!dst || len <= 0)
        return false;
    char work[400];
    int n = std::snprintf(work, sizeof work, "%.*f", precision < 0 ? 0 : precision, x);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof work || n > len)
        return false;
    if (std::strchr(work, '.')) {
        while (n > 0 && work[n - 1] == '0')
            work[--n] = '\0';
        if (n > 0 && work[n - 1] == '.')
            work[--n] = '\0';
    }
    std::size_t copy = static_cast<std::size_t>(n) + 1;
    if (copy > static_cast<std::size_t>(len))
        copy = static_cast<std::size_t>(len);
    std::memcpy(dst, work, copy);
    dst[copy - 1] = '\0';
    return true;
}

bool clear_bits_from(unsigned char* buf, unsigned len, unsigned n) {
    if (!buf || len == 0 || n == 0 || n / 8 >= len)
        return false;
    unsigned byte = n / 8;
    buf[byte] &= static_cast<unsigned char>((1u << (n % 8)) - 1);
    for (unsigned i = byte + 1; i < len; ++i)
        buf[i] = 0;
    return true;
}
