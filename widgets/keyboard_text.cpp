#include "widgets/keyboard_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "usr_lib/Assistant.h"

void formatCurrency(char out[30], double x) {
    if (!out)
        return;
    const double ax = std::fabs(x);
    const int e = ax > 0 ? (int)std::floor(std::log10(ax)) : 0;
    const int decimals = (e >= 3 && e <= 15) ? 15 - e : 12;
    char num[400];
    std::snprintf(num, sizeof num, "%.*f", decimals, x);
    std::string t = num;
    const size_t k = t.find('.');
    if (k != std::string::npos) {
        for (size_t p = k + 4; p < t.size(); p += 4)
            t.insert(p, ",");
        // The sign is no digit: grouping starts after it.
        const size_t first = (t[0] == '-' || t[0] == '+') ? 1 : 0;
        for (size_t p = k; p > first + 3; p -= 3)
            t.insert(p - 3, ",");
        // Only the fraction's zeros go: a whole number printed without a point keeps its own.
        while (t.size() > 1 && (t.back() == '0' || t.back() == ','))
            t.pop_back();
        if (t.size() > 1 && t.back() == '.')
            t.pop_back();
    }
    copy_text_bounded(out, 30, t.c_str());
}

bool is_number_text(const char* text) {
    if (!text)
        return false;
    const char* p = text;
    if (*p == '+' || *p == '-')
        p++;
    int digits = 0, points = 0;
    for (; *p; p++) {
        if (*p >= '0' && *p <= '9')
            digits++;
        else if (*p == '.')
            points++;
        else
            return false;
    }
    return digits > 0 && points <= 1;
}

void copy_text_bounded(char* out, size_t size, const char* text) {
    if (!out || size == 0)
        return;
    if (!text)
        text = "";
    size_t n = std::strlen(text);
    if (n > size - 1) {
        n = size - 1;
        while (n > 0 && ((unsigned char)text[n] & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(out, text, n);
    out[n] = '\0';
}

bool parse_typed_value(const char* text, int16_t unit, double* out) {
    std::string t;
    for (const char* p = text; p && *p; p++)
        if (*p != ',')
            t += *p;
    if (!t.empty() && t[0] == '.')
        t.insert(0, "0");
    size_t i = 0;
    while (i < t.size() && std::strchr("+-.0123456789", t[i]) != nullptr)
        i++;
    if (!is_number_text(t.substr(0, i).c_str()))
        return false;
    // NaN marks "nothing parsed": the formatter leaves the value alone on a foreign unit.
    Assistant a;
    a.set_value(std::nan(""), unit, MULTIPLE_UNITY);
    a.parse_value(t.c_str(), (int)t.size());
    const double v = a.get_logic_value()->Value;
    if (std::isnan(v))
        return false;
    if (out)
        *out = v;
    return true;
}
