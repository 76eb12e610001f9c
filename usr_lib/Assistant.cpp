#include "usr_lib/Assistant.h"

#include "base/console_log.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* default_multiples[MULTIPLE_COUNT] = {"p",  "n", "\xC2\xB5", "m", "",
                                                           "k",  "M", "G",        "T"};
constexpr const char* default_units[UNIT_COUNT] = {
    "U",    "s",    "Hz",   "V",    "dB",   "VV",   "V/V",        "Vs",   "V/\xC2\xB5s",
    "\xC2\xB0",     "%",    "Sa/s", "A",    "AA",   "As",         "A/s",  "W",
    "A/V",  "V/A",  "A/A",  "Ws",   "Us",   "Vrm",  "",           "V/",   "B",
    "hits", "bps",  "Vpp",  "Vrms", "dBm",  "\xCE\xA9", "X",      "pts",  "VA",
    "VAR",  "VVs",  "AAs",  "A/As", "V/Vs", "A/Vs", "V/As",       "J",
};
static_assert(sizeof default_units / sizeof default_units[0] == UNIT_COUNT, "43 units");

constexpr int MAX_SIG = 17;
constexpr std::size_t MAX_UNIT_TEXT = 9;

double pow1000(int steps) {
    double f = 1;
    for (int i = 0; i < (steps < 0 ? -steps : steps); ++i)
        f *= 1000;
    return steps < 0 ? 1 / f : f;
}

// The common scan of typed text: number, then multiplier and unit text.
struct Scan {
    double number = 0;
    bool bare = true;        // nothing after the number
    int multiple = MULTIPLE_UNITY;
    std::string unit_text;
};

bool scan(const char* text, int len, Scan* out) {
    std::string s;
    s.reserve(static_cast<std::size_t>(len));
    for (int i = 0; i < len && text[i]; ++i)
        if (text[i] != ' ')
            s += text[i];
    std::size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        neg = s[i] == '-';
        ++i;
    }
    // Accumulated in double: a long run of digits must not overflow.
    double acc = 0;
    int frac = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            acc = acc * 10 + (c - '0');
            if (point)
                ++frac;
        } else if (c == '.') {
            point = true;
            frac = 0;
        } else {
            break;
        }
    }
    for (int k = 0; k < frac; ++k)
        acc /= 10;
    out->number = neg ? -acc : acc;
    std::string rest = s.substr(i);
    out->bare = rest.empty();
    if (out->bare)
        return true;
    for (int m = 0; m < MULTIPLE_COUNT; ++m) {
        if (m == MULTIPLE_UNITY)
            continue;
        std::size_t n = std::strlen(default_multiples[m]);
        if (rest.compare(0, n, default_multiples[m]) == 0) {
            out->multiple = m;
            rest = rest.substr(n);
            break;
        }
    }
    if (rest.size() > MAX_UNIT_TEXT)
        return false;
    out->unit_text = rest;
    return true;
}

int find_unit(const std::string& text) {
    for (int u = 0; u < UNIT_COUNT; ++u)
        if (text == default_units[u])
            return u;
    return -1;
}

} // namespace

const char* GetMultiple(short index) {
    if (index < 0 || index >= MULTIPLE_COUNT) {
        WARNING_HEADER();
        log_warning("multiple index out of range: %d\r\n", index);
        return "";
    }
    return default_multiples[index];
}

const char* GetUnit(short index) {
    if (index < 0 || index >= UNIT_COUNT) {
        WARNING_HEADER();
        log_warning("unit index out of range: %d\r\n", index);
        return "";
    }
    return default_units[index];
}

Assistant::Assistant() {
    std::memcpy(multiples_, default_multiples, sizeof multiples_);
    std::memcpy(units_, default_units, sizeof units_);
}

void Assistant::set_value(double value, short unit, short multiple) {
    value_.Value = value;
    value_.oUnit.unit = unit;
    value_.oUnit.Multiple = multiple;
}

bool unit_takes_no_multiplier(int unit) {
    return unit == UNIT_DB || unit == UNIT_PERCENT || unit == UNIT_DBM || unit == UNIT_DEGREE;
}

void Assistant::auto_multiple(int sig) {
    double& v = value_.Value;
    std::int16_t& m = value_.oUnit.Multiple;
    if (std::isnan(v) || std::fabs(v) > DBL_MAX) {
        v = 0;
        m = MULTIPLE_UNITY;
        return;
    }
    if (v == 0) {
        m = MULTIPLE_UNITY;
        return;
    }
    if (sig > 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*e", sig > MAX_SIG ? MAX_SIG : sig, v);
        v = std::strtod(text, nullptr);
    }
    while (std::fabs(v) < 1 && m > 0) {
        v *= 1000;
        --m;
    }
    while (std::fabs(v) >= 1000 && m < MULTIPLE_COUNT - 1) {
        v /= 1000;
        ++m;
    }
}

double Assistant::get_base_value() {
    double& v = value_.Value;
    std::int16_t& m = value_.oUnit.Multiple;
    if (std::isnan(v) || std::fabs(v) > DBL_MAX)
        v = 0;
    if (v != 0)
        v *= pow1000(m - MULTIPLE_UNITY);
    m = MULTIPLE_UNITY;
    return v;
}

double Assistant::change_multiple(short m) {
    value_.Value *= std::pow(10.0, m - value_.oUnit.Multiple);
    value_.oUnit.Multiple = m;
    return value_.Value;
}

void Assistant::convert_multiple(LogicValue* v, short m) {
    if (!v || v->oUnit.Multiple == m)
        return;
    v->Value *= pow1000(v->oUnit.Multiple - m);
    v->oUnit.Multiple = m;
}

double Assistant::parse_value(const char* text, int len) {
    if (!text || len <= 0)
        return 0;
    Scan s;
    if (!scan(text, len, &s))
        return 0;
    if (s.bare) {
        value_.Value = s.number;
        return value_.Value;
    }
    int u = find_unit(s.unit_text);
    if (u >= 0 ? u != value_.oUnit.unit : value_.oUnit.unit != UNIT_NONE)
        return 0;
    value_.Value = s.number * pow1000(s.multiple - value_.oUnit.Multiple);
    return value_.Value;
}

double Assistant::parse_text(const char* text, int len, LogicValue* out) {
    if (!text || len <= 0 || !out)
        return 0;
    Scan s;
    if (!scan(text, len, &s))
        return 0;
    out->Value = s.number;
    out->oUnit.Multiple = static_cast<std::int16_t>(s.multiple);
    if (!s.bare) {
        int u = find_unit(s.unit_text);
        out->oUnit.unit = static_cast<std::int16_t>(u >= 0 ? u : UNIT_NONE);
    }
    return s.number;
}

bool Assistant::LogicValueToStr(char* buf, int size, int decimals, int sig, bool trim) {
    if (!buf) {
        ERROR_HEADER();
        log_error("nullptr\r\n");
        return false;
    }
    buf[0] = '\0';
    if (size < 1) {
        WARNING_HEADER();
        log_warning("unknow input buf size!\r\n");
        return false;
    }
    const char* unit = GetUnit(value_.oUnit.unit);
    // Ratios and levels (%, dB, dBm, degrees) read in their own unit: "-0.044dB", not
    // "-43.615mdB"; "0.050%", not "50m%".
    const bool plain = unit_takes_no_multiplier(value_.oUnit.unit);
    if (plain)
        get_base_value();
    if (trim && std::fabs(value_.Value) < DBL_EPSILON) {
        std::snprintf(buf, static_cast<std::size_t>(size),
                      value_.oUnit.unit == UNIT_BPS ? "0 %s%s" : "0%s%s",
                      GetMultiple(value_.oUnit.Multiple), unit);
        return true;
    }
    if (!plain)
        auto_multiple(sig);
    if (decimals < 0)
        decimals = 0;
    if (decimals > 60)
        decimals = 60;
    char num[128];
    int n = std::snprintf(num, sizeof num, "%.*f", decimals, value_.Value);
    if (n <= 0)
        return false;
    static const char negative_zero[] = "-0.0000000000000000";
    if (std::strncmp(negative_zero, num, std::strlen(num)) == 0)
        std::memmove(num, num + 1, std::strlen(num));
    char kept[128];
    std::size_t k = 0;
    int digits = 0, after = 0;
    bool point = false;
    for (const char* p = num; *p && k < sizeof kept - 1; ++p) {
        kept[k++] = *p;
        if (*p == '.') {
            point = true;
            continue;
        }
        if (*p >= '0' && *p <= '9')
            ++digits;
        if (point)
            ++after;
        if ((sig >= 1 && digits >= sig) || (point && after >= decimals))
            break;
    }
    kept[k] = '\0';
    if (trim && std::strchr(kept, '.')) {
        while (k > 0 && kept[k - 1] == '0')
            kept[--k] = '\0';
        if (k > 0 && kept[k - 1] == '.')
            kept[--k] = '\0';
    }
    std::string text = kept;
    if (value_.oUnit.unit == UNIT_BPS)
        text += ' ';
    text += GetMultiple(value_.oUnit.Multiple);
    text += unit;
    if (text.size() + 2 > static_cast<std::size_t>(size)) {
        ERROR_HEADER();
        log_error("LogicValue.oUnit.Multiple = %d<%s>...LogicValue.oUnit.unit = %d<%s>..\n",
                  value_.oUnit.Multiple, GetMultiple(value_.oUnit.Multiple), value_.oUnit.unit,
                  unit);
        ERROR_HEADER();
        log_error("input buf not enough!<%s>\r\n", text.c_str());
        return false;
    }
    std::memcpy(buf, text.c_str(), text.size() + 1);
    return true;
}

std::string value_text_with_unit(double value, const std::string& unit_text, int decimals, int sig, bool trim) {
    int unit = UNIT_NONE;
    for (int u : {UNIT_DB, UNIT_DEGREE, UNIT_PERCENT, UNIT_DBM})
        if (unit_text == default_units[u])
            unit = u;
    Assistant a;
    a.set_value(value, static_cast<std::int16_t>(unit), MULTIPLE_UNITY);
    char text[32] = {};
    a.LogicValueToStr(text, 20 + static_cast<int>(std::strlen(default_units[unit])), decimals, sig, trim);
    return unit == UNIT_NONE ? std::string(text) + unit_text : std::string(text);
}
