#pragma once
// The board's display device through libdrm on "/dev/dri/card0": atomic plane set-up on
// dumb buffers, mode set on the first commit of the process, vertical-blank wait.
#include "platform/drm/DrmBackend.h"

class LinuxDrmBackend : public DrmBackend {
public:
    LinuxDrmBackend();
    ~LinuxDrmBackend() override;
    bool ok() const { return fd_ >= 0; }
    std::vector<DrmConnectorInfo> connectors() override;
    std::unique_ptr<DrmOutput> create_output(long connector_id) override;
    void wait_vblank(DrmOutput& out) override;

private:
    int fd_ = -1;
};

// Opens the device read-write with close-on-exec and dumb-buffer support; -1 otherwise.
int drm_open(const char* path);
