#include "widgets/spin_format.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct unit_row {
    double scale;
    const char* suffix;
};

struct unit_kind {
    uint8_t kind;
    const unit_row* rows;
    int count;
};

#define MU "\xC2\xB5"
constexpr unit_row kFreq[] = {{1e-6, MU "Hz"}, {1e-3, "mHz"}, {1, "Hz"}, {1e3, "kHz"}, {1e6, "MHz"}};
constexpr unit_row kFreqHz[] = {{1, "Hz"}, {1e3, "kHz"}, {1e6, "MHz"}};
constexpr unit_row kTime[] = {{1e-12, "ps"}, {1e-9, "ns"}, {1e-6, MU "s"}, {1e-3, "ms"}, {1, "s"}, {1e3, "ks"}};
constexpr unit_row kRate[] = {{1e-3, "mSa/s"}, {1, "Sa/s"}, {1e3, "kSa/s"}, {1e6, "MSa/s"}};
constexpr unit_row kVolt[] = {{1e-6, MU "V"}, {1e-3, "mV"}, {1, "V"}, {1e3, "kV"}};
constexpr unit_row kWatt[] = {{1e-6, MU "W"}, {1e-3, "mW"}, {1, "W"}, {1e3, "kW"}};
constexpr unit_row kUser[] = {{1e-6, MU "U"}, {1e-3, "mU"}, {1, "U"}, {1e3, "kU"}};
constexpr unit_row kVpp[] = {{1e-3, "mVpp"}, {1, "Vpp"}};
constexpr unit_row kDbm[] = {{1, "dBm"}};
constexpr unit_row kVrms[] = {{1e-3, "mVrms"}, {1, "Vrms"}};
constexpr unit_row kPercent[] = {{1, "%"}};
constexpr unit_row kDegree[] = {{1, "\xC2\xB0"}};
constexpr unit_row kBlank[] = {{1, " "}};
constexpr unit_row kPlain[] = {{1e-12, "p"}, {1e-9, "n"}, {1e-6, MU}, {1e-3, "m"}, {1, ""}, {1e3, "k"}, {1e6, "M"}};
constexpr unit_row kOhm[] = {{1e-3, "m\xCE\xA9"}, {1, "\xCE\xA9"}, {1e3, "k\xCE\xA9"}};
constexpr unit_row kAmp[] = {{1e-6, MU "A"}, {1e-3, "mA"}, {1, "A"}, {1e3, "kA"}};
// dB has one row only: a second row of scale 1000 under the same suffix would show 20 dB as
// 0.020 dB.
constexpr unit_row kDb[] = {{1, "dB"}};
#undef MU

#define ROWS(k, t) {k, t, (int)(sizeof t / sizeof *t)}
constexpr unit_kind kKinds[] = {
    ROWS(0, kFreq),  ROWS(1, kFreqHz),  ROWS(2, kTime),    ROWS(3, kRate),   ROWS(4, kVolt),   ROWS(5, kWatt),
    ROWS(6, kUser),  ROWS(7, kVpp),     ROWS(8, kDbm),     ROWS(9, kVrms),   ROWS(10, kPercent),
    ROWS(11, kDegree), ROWS(12, kDegree), ROWS(13, kBlank), ROWS(14, kPlain), ROWS(17, kOhm), ROWS(18, kAmp),
    ROWS(19, kDb),
};
#undef ROWS

constexpr uint8_t kKindFrequency = 0;

const unit_kind* find_kind(uint8_t kind) {
    for (const unit_kind& k : kKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

int utf8_chars(const char* s) {
    int n = 0;
    for (; *s; s++)
        if (((unsigned char)*s & 0xC0) != 0x80)
            n++;
    return n;
}

// Groups a run of digits with at most one '.' in threes counted from the point (from the left
// end when there is none); the cursor digit's index among the digits comes back as its offset.
std::string group(const std::string& s, const std::string& sep, int cursor_digit, int* cursor_at) {
    const size_t point = s.find('.');
    std::string out;
    int digit = 0;
    auto put_digit = [&](char c) {
        if (digit == cursor_digit)
            *cursor_at = (int)out.size();
        out += c;
        digit++;
    };
    if (point == std::string::npos) {
        for (size_t i = 0; i < s.size(); i++) {
            if (i > 0 && i % 3 == 0)
                out += sep;
            put_digit(s[i]);
        }
        return out;
    }
    const size_t int_len = point;
    for (size_t i = 0; i < int_len; i++) {
        if (i > 0 && (int_len - i) % 3 == 0)
            out += sep;
        put_digit(s[i]);
    }
    out += '.';
    for (size_t i = point + 1, k = 0; i < s.size(); i++, k++) {
        if (k > 0 && k % 3 == 0)
            out += sep;
        put_digit(s[i]);
    }
    return out;
}

} // namespace

double pow10_clamped(int k) {
    if (k > 19)
        return 1e19;
    if (k < -19)
        return 1e-19;
    return std::pow(10.0, k);
}

int get_top_digit(double x) {
    const double a = std::fabs(x);
    if (a < DBL_EPSILON || !std::isfinite(a))
        return 0;
    int k = (int)std::floor(std::log10(a));
    // log10 may land a hair off at exact powers of ten.
    if (pow10_clamped(k + 1) <= a)
        k++;
    else if (pow10_clamped(k) > a)
        k--;
    return k;
}

double round_to_step(double x, double step) {
    if (!(step > 0))
        return x;
    return std::floor(x / step + 0.5) * step;
}

spin_text spin_format(uint8_t kind, uint8_t digits, int8_t min_bit, bool edit, int8_t sel, const char* separator,
                      double x) {
    spin_text out;
    const unit_kind* k = find_kind(kind);
    if (!k)
        return out;
    const std::string sep = separator ? separator : "";
    const double g = round_to_step(x, pow10_clamped(min_bit));
    const bool zero = std::fabs(g) < DBL_EPSILON;
    const int top = zero ? min_bit : get_top_digit(g);
    const int need = edit ? sel : top;
    const int hi = std::max({need, (int)min_bit, top});

    const unit_row* row = &k->rows[0];
    for (int i = 0; i < k->count; i++)
        if (k->rows[i].scale <= pow10_clamped(hi))
            row = &k->rows[i];
    const double t = row->scale;
    const int tp = get_top_digit(t);
    const int high = std::max(tp, hi);
    const int low = std::min(tp, (int)min_bit);
    const int span = high - low;

    const int decimals = tp - low;
    const int width = span + 1 + (decimals > 0 ? 1 : 0);
    char fmt[32], num[96];
    std::snprintf(fmt, sizeof fmt, "%%0%d.%df", width, decimals);
    const double shown = g / t;
    std::snprintf(num, sizeof num, fmt, std::fabs(shown));

    // The window of shown digits; the decimal point stays when it falls inside.
    std::vector<size_t> digit_at;
    for (size_t i = 0; num[i]; i++)
        if (num[i] >= '0' && num[i] <= '9')
            digit_at.push_back(i);
    int n = digits;
    if (kind == kKindFrequency && t >= 1e6)
        n--;
    if (n < 1)
        n = 1;
    const int idx = high - std::max(need, (int)min_bit);
    int first = 0, count;
    if (span >= n && need >= low) {
        first = std::max(0, idx - n + 1);
        count = n;
    } else {
        count = std::min(span + 1, n);
    }
    count = std::min(count, (int)digit_at.size() - first);
    std::string window;
    if (count > 0)
        window.assign(num + digit_at[first], digit_at[first + count - 1] - digit_at[first] + 1);
    // Out of editing no digit needs a place to sit on: a zero rounded to a step above the row's
    // unit ("00 mV" at 10 mV steps) reads as one zero.
    if (!edit)
        while (window.size() > 1 && window[0] == '0' && window[1] >= '0' && window[1] <= '9')
            window.erase(0, 1);

    int cursor_at = -1;
    std::string number = group(window, sep, idx - first, &cursor_at);
    number += ' ';
    const bool negative = shown < 0 && !zero;
    if (negative) {
        number.insert(0, "-");
        if (cursor_at >= 0)
            cursor_at++;
    }
    out.text = number + row->suffix;
    if (!edit)
        return out;
    if (need < low) {
        out.cursor_start = (int)number.size();
        out.cursor_len = utf8_chars(row->suffix);
    } else if (cursor_at >= 0) {
        out.cursor_start = cursor_at;
        out.cursor_len = 1;
    }
    return out;
}
