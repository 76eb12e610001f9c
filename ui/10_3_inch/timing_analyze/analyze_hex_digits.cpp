#include "ui/10_3_inch/timing_analyze/analyze_hex_digits.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char kCycle[] = "0123456789ABCDEFX";
constexpr int kCycleLen = 17;

int digit_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

void analyze_hex_digits::clamp_shape() {
    bit_width = std::clamp<uint8_t>(bit_width, 2, 32);
    const int most = kAnalyzeHexBits / bit_width;
    if (word_total == 0)
        word_total = 1;
    if (word_total > most)
        word_total = (uint8_t)most;
}

void analyze_hex_digits::digit_bits(int p, int* first, int* count) const {
    const int d = digits_per_word();
    const int w = p / d, j = p % d;
    *first = w * bit_width + 4 * j;
    *count = std::min(4, bit_width - 4 * j);
}

void analyze_hex_digits::bin_to_hex() {
    for (int p = 0; p < digits(); p++) {
        int first, n;
        digit_bits(p, &first, &n);
        int v = 0, xs = 0;
        for (int b = n - 1; b >= 0; b--) {
            const char c = value_bin[first + b];
            xs += c == 'X';
            v = (v << 1) | (c == '1');
        }
        value_hex[p] = xs == n ? 'X' : kCycle[v];
    }
}

void analyze_hex_digits::hex_digit_to_bin(int p) {
    if (p < 0 || p >= digits())
        return;
    int first, n;
    digit_bits(p, &first, &n);
    if (value_hex[p] == 'X') {
        for (int b = 0; b < n; b++)
            value_bin[first + b] = 'X';
        return;
    }
    int v = std::max(0, digit_value(value_hex[p]));
    const int top = (1 << n) - 1;
    if (v > top)
        v = top;
    value_hex[p] = kCycle[v];
    for (int b = 0; b < n; b++)
        value_bin[first + b] = (v >> b) & 1 ? '1' : '0';
}

void analyze_hex_digits::from_bytes(const uint8_t* bytes) {
    for (int k = 0; k < bits(); k++)
        value_bin[k] = bytes[k / 8] & (1 << (k % 8)) ? '1' : '0';
    bin_to_hex();
}

void analyze_hex_digits::save_to_bytes(uint8_t* bytes) const {
    for (int k = bits() - 1; k >= 0; k--) {
        const uint8_t bit = (uint8_t)(1 << (k % 8));
        if (value_bin[k] == '1')
            bytes[k / 8] |= bit;
        else
            bytes[k / 8] &= (uint8_t)~bit;
    }
}

void analyze_hex_digits::text(char* out, int size) const {
    int i = 0;
    for (int p = digits() - 1; p >= 0 && i < size - 1; p--)
        out[i++] = value_hex[p];
    out[i] = 0;
}

char char_add_sub_ana(char c, int direction) {
    if (direction == 0)
        return c;
    const char* at = c ? std::strchr(kCycle, c) : nullptr;
    if (!at)
        return c;
    const int i = (int)(at - kCycle);
    return kCycle[(i + (direction > 0 ? 1 : kCycleLen - 1)) % kCycleLen];
}
