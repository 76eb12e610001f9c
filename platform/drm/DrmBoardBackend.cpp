#include "platform/drm/DrmBackend.h"

#include "platform/drm/LinuxDrmBackend.h"
#include "platform/drm/SimDrmBackend.h"

#include <atomic>

namespace {
std::atomic<void (*)(DrmBuffer&)> g_boot_picture{nullptr};
}

void drm_set_boot_picture_loader(void (*loader)(DrmBuffer& buf)) { g_boot_picture.store(loader); }

void drm_load_boot_picture(DrmBuffer& buf) {
    if (auto* loader = g_boot_picture.load())
        loader(buf);
}

std::unique_ptr<DrmBackend> make_board_drm_backend() {
#ifdef OSC_BOARD_SIM
    return std::make_unique<SimDrmBackend>();
#else
    return std::make_unique<LinuxDrmBackend>();
#endif
}
