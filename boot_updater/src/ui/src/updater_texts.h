#pragma once
// The upgrade program's screen texts in the instrument's language. The instrument records the
// language package in use (ACTIVE_LANGUAGE_FILE); the package's Menu.txt holds the section
// "BOOT_UPDATER", one L2 row per text in the order of UpdaterText. English is built in: it
// stays where no language is recorded, the package or its section is missing, or a row is
// absent or empty.
#include <string>

enum class UpdaterText {
    upgrades,            // the button
    ok,                  // the popups' button
    success,             // the success popup
    failure,             // the failure popup before any installation
    failure_same_version,
    failure_damaged,
    failure_timeout,
    failure_flash,
    failure_nothing_selected,
    installing,          // followed by the package's file name
    step_successful,
    step_failed,
    uninstalled,         // a version row without a package
    erasing,             // steps of a microcontroller's flashing
    writing,
    written,
    key_panel,
    power_board,
    count
};

// Reads the recorded language's texts (English when none). The folder name read, or "" for
// English.
std::string load_updater_texts();
// Back to the built-in English texts.
void reset_updater_texts();
const char* updater_text(UpdaterText id);
// The name of a flashing target and a flashing step as the screen shows them (the engine's
// own English word when it is not one of the texts).
std::string updater_part_name(const std::string& engine_name);
std::string updater_step_name(const std::string& engine_step);
