#pragma once
// The current-harmonics result as the windows word it: the standard's name, the run tally,
// THD and fundamental, the per-order verdict, and the status table the histogram colours its
// bars and legend with.
#include <cstdint>
#include <string>

#include "plugins/power_analysis/kel_power_analysis_control.h"

inline constexpr float kHarmonicsNoValue = 3.4028235e38f;
inline constexpr std::uint32_t kHarmonicsWhite = 0xFFFFFFFF, kHarmonicsRed = 0xFFFF0000,
                               kHarmonicsGreen = 0xFF00FF00, kHarmonicsYellow = 0xFFFFFF00;

struct harmonics_status_entry {
    std::string name;  // filled by the histogram's language refresh
    const char* picture;
    std::uint32_t colour;
};

// Entries 0 pass, 1 fail, 2 margin, 3 non-spec.
harmonics_status_entry* harmonics_status_table();
// The entry of a status code (0 non-spec, 1 fail, 2 pass, 3 margin, 4 error); -1 for others.
int harmonics_status_entry_of(std::int32_t status);

// "IEC61000-3-2 A".."D" for 0..3; "---" for any other index (the cell holds a byte).
const char* harmonics_standard_name(std::uint32_t standard);

struct harmonics_line {
    std::string text;
    std::uint32_t colour;
};
// head, then "---" (no runs), the fail word with clear/runs in red, or the pass word with
// flagged/runs in green.
harmonics_line harmonics_result_line(const harmonics_record& r, const std::string& head, const std::string& pass,
                                     const std::string& fail);
// head, then the THD with two decimals and "%", or "---".
std::string harmonics_thd_line(const harmonics_record& r, const std::string& head);
// head, then the fundamental in hertz, or "---".
std::string harmonics_freq_line(const harmonics_record& r, const std::string& head);
// "%f" of a value, "---" for the no-value marker.
std::string harmonics_value_text(float v);
