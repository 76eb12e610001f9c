#include "ui/10_3_inch/power_analysis/harmonics_texts.h"

#include <cstdio>

#include "usr_lib/Assistant.h"

namespace {
constexpr short kHertz = 2;
const char* const kStandards[4] = {"IEC61000-3-2 A", "IEC61000-3-2 B", "IEC61000-3-2 C", "IEC61000-3-2 D"};
} // namespace

harmonics_status_entry* harmonics_status_table() {
    static harmonics_status_entry table[4] = {
        {"", "/run/media/mmcblk0p7/oscillograph/picture_suc/power_analysis/harmonics/hist_status_pass.png",
         kHarmonicsGreen},
        {"", "/run/media/mmcblk0p7/oscillograph/picture_suc/power_analysis/harmonics/hist_status_fail.png",
         kHarmonicsRed},
        {"", "/run/media/mmcblk0p7/oscillograph/picture_suc/power_analysis/harmonics/hist_status_margin.png",
         kHarmonicsYellow},
        {"", "/run/media/mmcblk0p7/oscillograph/picture_suc/power_analysis/harmonics/hist_status_non_spec.png",
         kHarmonicsWhite},
    };
    return table;
}

int harmonics_status_entry_of(std::int32_t status) {
    switch (status) {
    case 0: return 3;
    case 1:
    case 4: return 1;
    case 2: return 0;
    case 3: return 2;
    default: return -1;
    }
}

const char* harmonics_standard_name(std::uint32_t standard) { return standard < 4 ? kStandards[standard] : "---"; }

harmonics_line harmonics_result_line(const harmonics_record& r, const std::string& head, const std::string& pass,
                                     const std::string& fail) {
    if (r.runs == 0)
        return {head + "---", kHarmonicsWhite};
    if (r.clear_runs != 0)
        return {head + fail + " " + std::to_string(r.clear_runs) + "/" + std::to_string(r.runs), kHarmonicsRed};
    return {head + pass + " " + std::to_string(r.flagged_runs) + "/" + std::to_string(r.runs), kHarmonicsGreen};
}

std::string harmonics_thd_line(const harmonics_record& r, const std::string& head) {
    if (!(r.block.thd > 0) || r.block.thd >= kHarmonicsNoValue)
        return head + "---";
    char text[48];
    std::snprintf(text, sizeof text, "%.2f%%", static_cast<double>(r.block.thd));
    return head + text;
}

std::string harmonics_freq_line(const harmonics_record& r, const std::string& head) {
    if (!(r.block.fundamental > 0) || r.block.fundamental >= kHarmonicsNoValue)
        return head + "---";
    Assistant a;
    a.set_value(static_cast<double>(r.block.fundamental), kHertz, MULTIPLE_UNITY);
    char text[32] = {};
    if (!a.LogicValueToStr(text, sizeof text, 4, 5, true))
        return head + "---";
    return head + text;
}

std::string harmonics_value_text(float v) {
    if (v >= kHarmonicsNoValue)
        return "---";
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(v));
    return text;
}
