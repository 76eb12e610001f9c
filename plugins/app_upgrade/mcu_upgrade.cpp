#include "plugins/app_upgrade/mcu_upgrade.h"
#include "platform/command_policy.h"

#include "plugins/app_upgrade/mcuUpdate.h"
#include "platform/sys_path.h"
#include "board/api/upgrade_build.h"
#include "plugins/app_upgrade/upgrade_log.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Target { key_panel, power_board };
enum class Link {
    open_own,     // open the target's device, close it afterwards
    borrow,       // the instrument application's open link, its reader stopped for good
    open_restart, // open the device, stop the reader meanwhile and let it run again afterwards
};

bool exists(const char* instrument_path) {
    struct stat st {};
    return ::lstat(osc::sys_path(instrument_path).c_str(), &st) == 0;
}

MCU_UPDTE_RESULT flash(Target which, Link link, bool log_pins) {
    const char* flag = which == Target::key_panel ? kKeyboardRunFlag : kPowerboardRunFlag;
    if (!exists(flag))
        return MCU_UPDATE_IGNORE;

    mcuUpdate up;
    const mcu_info& info = which == Target::key_panel ? up.keyMcuInfo() : up.probeMcuInfo();
    UpgradeHooks hooks = upgrade_hooks();
    std::atomic<bool>* reader_flag =
        which == Target::key_panel ? hooks.key_panel_read_enable : hooks.ch_board_read_enable;

    int fd = -1;
    if (link == Link::borrow) {
        const auto& get_fd = which == Target::key_panel ? hooks.key_panel_get_fd : hooks.ch_board_get_fd;
        fd = get_fd ? get_fd() : -1;
    } else {
        fd = ::open(osc::sys_path(info.mcuUartName).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    if (fd < 0)
        return MCU_UPDATE_FAILED;
    if (reader_flag && link != Link::open_own) {
        reader_flag->store(false);
        // A reader still in its pass would take the bootloader's answers off the line.
        const auto& wait = which == Target::key_panel ? hooks.key_panel_wait_reader : std::function<bool()>();
        if (wait && !wait()) {
            upgrade_log("the %s reader does not stop\n", which == Target::key_panel ? "key panel" : "power board");
            if (link == Link::open_restart)
                reader_flag->store(true);
            if (link != Link::borrow)
                ::close(fd);
            return MCU_UPDATE_FAILED;
        }
    }

    up.setSerialPort(fd, info.mcuUartName);
    up.setPinNumber(info.mcuBoot0Pin, info.mcuNrstPin);
    up.setTargetName(which == Target::key_panel ? "key panel" : "power board");
    if (log_pins)
        upgrade_log("boot0 = %d,nrst = %d\n", info.mcuBoot0Pin, info.mcuNrstPin);

    MCU_UPDTE_RESULT result = MCU_UPDATE_FAILED;
    for (int attempt = 0; attempt < kMcuAttempts; ++attempt) {
        if (up.updateMcuBin(info.mcuFilePath)) {
            osc::remove_checked(osc::sys_path(flag));
            result = MCU_UPDATE_SUCCESS;
            break;
        }
    }
    upgrade_log("ret = %d\r\n", static_cast<int>(result));

    if (link == Link::open_restart && reader_flag)
        reader_flag->store(true);
    if (link != Link::borrow)
        ::close(fd);
    return result;
}

bool instrument() {
    return upgrade_build() == UpgradeBuild::oscillograph;
}

} // namespace

MCU_UPDTE_RESULT key_board_upgrade() {
    return flash(Target::key_panel, instrument() ? Link::borrow : Link::open_own, true);
}

MCU_UPDTE_RESULT probe_board_upgrade() {
    return flash(Target::power_board, instrument() ? Link::borrow : Link::open_own, true);
}

MCU_UPDTE_RESULT key_board_upgrade_power_on() {
    return flash(Target::key_panel, instrument() ? Link::open_restart : Link::open_own, false);
}

MCU_UPDTE_RESULT probe_board_upgrade_power_on() {
    // The instrument application has no power board to flash at start-up.
    if (instrument())
        return MCU_UPDATE_SUCCESS;
    return flash(Target::power_board, Link::open_own, false);
}
