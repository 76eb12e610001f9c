#pragma once
// "/update/config.ini" of the upgrade program: package names and flashing targets.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

inline constexpr const char* kUpdateConfigPath = "/update/config.ini";

// Loads the configuration file (UTF-8, single keys, single-line values, names compared without
// regard to case). On failure logs "load config.ini failed rc = %d" with -3 when the file does
// not open or the loader's negative code, and returns false.
bool load_update_config(CSimpleIniA& ini);
