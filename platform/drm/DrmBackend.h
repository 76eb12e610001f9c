#pragma once
// The display device under the display manager: connectors, outputs with their two mapped
// plane buffers, the plane set-up and the vertical blank. The board uses libdrm; the
// simulated board keeps the planes in memory.
#include "platform/drm/DrmGeometry.h"

#include <cstdint>
#include <memory>
#include <vector>

enum DrmConnectorType : std::uint32_t { DRM_CONN_DPI = 17, DRM_CONN_HDMIA = 11 };

struct DrmConnectorInfo {
    std::uint32_t id;
    std::uint32_t type;
    bool connected;
    std::uint32_t mode_w, mode_h;  // first mode; 0 when it has none
};

struct DrmBuffer {
    std::uint32_t pitch = 0;
    std::uint64_t size = 0;
    std::uint8_t* vaddr = nullptr;
};

// Copies the boot picture to the start of a new plane buffer when the buffer can hold it
// (through the loader the program installed; without one the buffer stays as it is).
void drm_load_boot_picture(DrmBuffer& buf);
void drm_set_boot_picture_loader(void (*loader)(DrmBuffer& buf));

class DrmOutput {
public:
    virtual ~DrmOutput() = default;
    std::uint32_t width = 0, height = 0;
    DrmBuffer wave, ui;
    // Waits for a pending commit once (the first flush after set-up).
    virtual void settle() {}
};

class DrmBackend {
public:
    virtual ~DrmBackend() = default;
    virtual std::vector<DrmConnectorInfo> connectors() = 0;
    // Builds an output for a connector (any connected one with a mode when id < 0), with its
    // wave and UI buffers set on the planes; null on any failure.
    virtual std::unique_ptr<DrmOutput> create_output(long connector_id) = 0;
    virtual void wait_vblank(DrmOutput& out) = 0;
};

// The board's display device: libdrm on the real board, the planes in memory on the simulated one.
std::unique_ptr<DrmBackend> make_board_drm_backend();
