#include "usr_lib/meas_rounding.h"

#include "usr_lib/Assistant.h"
#include "base/MeasStatistics.h"

#include <cstring>

float meas_display_round(float value, int digits, int digits2, bool flag) {
    Assistant a;
    a.set_value(value, UNIT_NONE, MULTIPLE_UNITY);
    char text[20];
    if (!a.LogicValueToStr(text, sizeof text, digits, digits2, flag))
        return value;
    Assistant back;
    back.set_value(0, UNIT_NONE, MULTIPLE_UNITY);
    return static_cast<float>(back.parse_value(text, static_cast<int>(std::strlen(text))));
}

osc::MeasStatisticsLinks meas_statistics_rounding() {
    return {
        .round = meas_display_round,
    };
}

void install_meas_statistics_rounding() { osc::MeasStatistics::links() = meas_statistics_rounding(); }
