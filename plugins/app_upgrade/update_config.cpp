#include "plugins/app_upgrade/update_config.h"

#include "platform/sys_path.h"
#include "plugins/app_upgrade/upgrade_log.h"

#include <cstdio>

bool load_update_config(CSimpleIniA& ini) {
    ini.SetUnicode(true);
    ini.SetMultiKey(false);
    ini.SetMultiLine(false);
    FILE* f = std::fopen(osc::sys_path(kUpdateConfigPath).c_str(), "rb");
    if (!f) {
        upgrade_log("load config.ini failed rc = %d \n", -3);
        return false;
    }
    SI_Error rc = ini.LoadFile(f);
    std::fclose(f);
    if (rc < 0) {
        upgrade_log("load config.ini failed rc = %d \n", static_cast<int>(rc));
        return false;
    }
    return true;
}
