#pragma once
// The simulated display device: the panel (DPI, 1024 x 600) is always there; an HDMI
// monitor is there while "/sys/class/drm/card0-HDMI-A-1/status" says connected, with the mode
// of "/sim-state/hdmi_mode" ("1920x1080"; 1920 x 1080 when absent). Planes live in memory;
// the vertical blank comes every 1/60 s of the monotonic clock.
#include "platform/drm/DrmBackend.h"

class SimDrmBackend : public DrmBackend {
public:
    std::vector<DrmConnectorInfo> connectors() override;
    std::unique_ptr<DrmOutput> create_output(long connector_id) override;
    void wait_vblank(DrmOutput& out) override;
    // Blanks seen so far by wait_vblank.
    std::uint64_t vblank_count() const { return vblanks_; }

private:
    std::uint64_t vblanks_ = 0;
};
