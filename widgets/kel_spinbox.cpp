#include "widgets/kel_spinbox.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "widgets/knob_keys.h"
#include "toolkit/lvgl.h"
#include "widgets/spin_format.h"

namespace {

constexpr int8_t kMinExponent = -9;
constexpr int8_t kMaxExponent = 6;
constexpr int8_t kTopCursor = 2; // hundreds: the value stays below 1000
const char* const kLetters[] = {"n", "\xCE\xBC", "m", "", "k", "M"};

const char* letter_of(int8_t e) { return kLetters[(e - kMinExponent) / 3]; }

std::string group_threes(const std::string& num) {
    const size_t point = num.find('.');
    const size_t int_end = point == std::string::npos ? num.size() : point;
    size_t start = num[0] == '-' ? 1 : 0;
    std::string out = num.substr(0, start);
    for (size_t i = start; i < int_end; i++) {
        if (i > start && (int_end - i) % 3 == 0)
            out += ' ';
        out += num[i];
    }
    if (point != std::string::npos) {
        out += '.';
        for (size_t i = point + 1, k = 0; i < num.size(); i++, k++) {
            if (k > 0 && k % 3 == 0)
                out += ' ';
            out += num[i];
        }
    }
    return out;
}

} // namespace

kel_spinbox::kel_spinbox(kel_obj* parent, int16_t width, const char* unit) : kel_key_line_edit(parent, width) {
    set_unit_text(unit);
    add_event(LV_EVENT_KEY, this, &kel_spinbox::cb_event_key);
    refresh();
}

double kel_spinbox::get_base_value() const { return value * pow10_clamped(exponent); }

void kel_spinbox::set_unit_text(const char* unit) {
    std::snprintf(unit_text, sizeof unit_text, "%s", unit ? unit : "");
    refresh();
}

void kel_spinbox::set_precision(uint8_t decimals) {
    precision = decimals > 12 ? 12 : decimals;
    refresh();
}

void kel_spinbox::set_range(double min, double max) {
    min_base = min;
    max_base = max;
}

void kel_spinbox::set_value(double v, int8_t e) {
    if (e < kMinExponent || e > kMaxExponent || (e - kMinExponent) % 3 != 0)
        return;
    value = v;
    exponent = e;
    normalise();
    refresh();
}

void kel_spinbox::normalise() {
    while (std::fabs(value) >= 1000 && exponent < kMaxExponent) {
        value /= 1000;
        exponent = (int8_t)(exponent + 3);
    }
}

void kel_spinbox::refresh() {
    char num[64];
    std::snprintf(num, sizeof num, "%.12lf", value);
    std::string s = num;
    const size_t point = s.find('.');
    s = precision == 0 ? s.substr(0, point) : s.substr(0, point + 1 + precision);
    const std::string text = group_threes(s) + " " + letter_of(exponent) + unit_text;
    kel_line_edit::set_text(text.c_str());
}

void kel_spinbox::cb_event_key(kas_event_t* e) {
    const uint32_t key = event_key(e);
    if (key == KAE_KEY_KNOB_B_LEFT) {
        if (cursor < kTopCursor)
            cursor++;
    } else if (key == KAE_KEY_KNOB_B_RIGHT) {
        if (cursor > -(int)precision)
            cursor--;
    } else if (key == KAE_KEY_KNOB_A_RIGHT || key == KAE_KEY_KNOB_A_LEFT) {
        const double next = value + (key == KAE_KEY_KNOB_A_RIGHT ? 1 : -1) * pow10_clamped(cursor);
        const double base = next * pow10_clamped(exponent);
        if (base >= min_base && base <= max_base) {
            value = next;
            normalise();
        }
        refresh();
        send_event(LV_EVENT_VALUE_CHANGED, nullptr);
        return;
    }
    refresh();
}
