#include "ui/10_3_inch/cursor/cursor_value_text.h"

#include "usr_lib/Assistant.h"

std::string cursor_value_text(double value, int unit) {
    Assistant a;
    a.set_value(value, static_cast<short>(unit), MULTIPLE_UNITY);
    char text[20];
    if (!a.LogicValueToStr(text, sizeof text, 3, 4, true))
        return "--";
    return text;
}
