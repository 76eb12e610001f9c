#pragma once
// Keyed text tables of the active language: generator texts (AWG.txt), measurement names
// and tips (MeasureParam.txt) and power-analysis names and tips (PowerAnalysis.txt).
// Returned pointers stay valid until the next load of the same table.

// Loaders for the package at pkg_path (instrument path). Number of entries, or -1 (no
// file or empty), -2 (cannot open).
int load_awg_texts(const char* pkg_path);
int load_meassure_info(const char* pkg_path);
int load_power_analysis_info(const char* pkg_path);

// "awg.txt error" when key is null or missing.
const char* get_awg_text(const char* key);
// "NULL" when key is null or missing.
const char* get_measure_name(const char* key);
const char* get_measure_tip(const char* key);
// nullptr when key is null or missing.
const char* get_power_analysis_name(const char* key);
const char* get_power_analysis_tip(const char* key);

constexpr int AWG_TEXT_MAX = 256;
constexpr int MEASURE_TEXT_MAX = 99;
constexpr int POWER_ANALYSIS_TEXT_MAX = 99;
