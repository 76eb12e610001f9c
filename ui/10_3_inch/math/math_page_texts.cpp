#include "ui/10_3_inch/math/math_page_texts.h"

#include "usr_lib/Assistant.h"

void format_value_text(char* buf, int size, double value, std::int16_t unit, int sig, bool trim) {
    Assistant a;
    a.set_value(value, unit, MULTIPLE_UNITY);
    a.LogicValueToStr(buf, size, 3, sig, trim);
}
