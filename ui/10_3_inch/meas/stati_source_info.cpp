#include "ui/10_3_inch/meas/stati_source_info.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "usr_lib/Assistant.h"
#include "ui/10_3_inch/meas/meas_source_names.h"

void stati_source_info::set(std::uint8_t k, const std::string& t, std::uint8_t s1, std::uint8_t s2, bool two,
                            const std::string& unit) {
    kind = k;
    title = t;
    unit_text = unit;
    src1 = s1;
    src2 = s2;
    src1_text.clear();
    src2_text.clear();
    switch (static_cast<stati_kind>(k)) {
    case stati_kind::counter: src1_text = counter_source_name(s1); break;
    case stati_kind::dvm: src1_text = dvm_source_name(s2); break;
    case stati_kind::measurement:
        src1_text = meas_source_short_name(s1);
        if (two)
            src2_text = std::string("-") + meas_source_short_name(s2);
        break;
    }
}

std::uint32_t stati_source_info::colour1() const {
    if (static_cast<stati_kind>(kind) == stati_kind::counter && src1 == kCounterTrigSource)
        return kCounterTrigColour;
    return meas_source_colour(src1);
}

std::uint32_t stati_source_info::colour2() const {
    if (static_cast<stati_kind>(kind) == stati_kind::counter && src1 == kCounterTrigSource)
        return kCounterTrigColour;
    return meas_source_colour(src2);
}

std::string stati_axis_text(double value, const stati_format& f, bool zero_as_fixed) {
    char text[32] = {};
    if (zero_as_fixed && std::fabs(value) <= DBL_EPSILON) {
        char format[16];
        std::snprintf(format, sizeof format, "%%%d.%df", (int)f.digits, (int)f.decimals);
        std::snprintf(text, sizeof text, format, 0.0);
        return text;
    }
    Assistant a;
    a.set_value(value, UNIT_NONE, MULTIPLE_UNITY);
    a.LogicValueToStr(text, 20, (int)f.decimals, f.digits, f.integer_values);
    return text;
}
