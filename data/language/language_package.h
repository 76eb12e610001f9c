#pragma once
// The installed language packages and the loading of the active language's texts.
#include <cstdint>

constexpr const char* LANGUAGE_ROOT = "/run/media/mmcblk0p7/oscillograph/language";
constexpr int LANGUAGE_PACKAGE_MAX = 10;
// The active package's folder name ("LNG_01") and a newline, for the upgrade program: it runs
// before the instrument and cannot read the instrument's settings, whose language index counts
// only the packages the product shows.
constexpr const char* ACTIVE_LANGUAGE_FILE = "/run/media/mmcblk0p7/oscillograph/language/active.txt";

struct language_package {
    std::uint8_t valid;
    char name[128]; // first line of name.txt as read
    char path[128]; // instrument path of the package directory
};

// The ten entries, filled in discovery order (the language index counts valid entries).
language_package* get_language_table();
// Rebuilds the table from the language root.
void scan_language_packages();
// Scans the packages and loads every text table of the current language.
void load_language_texts();
// Each loader for the current language; results as in the keyed-table loaders (1 / <0).
bool load_prompt_messages();
bool load_dialog_content();
// Writes the current package's folder name to ACTIVE_LANGUAGE_FILE when it differs from what
// the file holds.
void record_active_language();
// Instrument path of the current package ("" when there is none).
const char* current_language_path();
