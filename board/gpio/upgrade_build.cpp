#include "board/api/upgrade_build.h"

#include <mutex>

namespace {

std::atomic<UpgradeBuild> build{UpgradeBuild::boot_updater};
std::mutex hooks_mtx;
UpgradeHooks hooks;

} // namespace

void set_upgrade_build(UpgradeBuild b) {
    build.store(b);
}
UpgradeBuild upgrade_build() {
    return build.load();
}

void set_upgrade_hooks(const UpgradeHooks& h) {
    std::lock_guard<std::mutex> g(hooks_mtx);
    hooks = h;
}

UpgradeHooks& installed_upgrade_hooks() { return hooks; }

UpgradeHooks upgrade_hooks() {
    std::lock_guard<std::mutex> g(hooks_mtx);
    return hooks;
}
