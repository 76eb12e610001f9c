#pragma once
// The scan-out planes as the floors above the board see them: the display thread waits for
// the panel's vertical blank and fills the wave planes, a screenshot reads the panel's planes.
// The pointers stay valid while the output they belong to is open.
#include <cstdint>

class DrmOutput;

class DisplayPlanes {
public:
    virtual ~DisplayPlanes() = default;

    virtual void drm_wait_vblank() = 0;
    virtual std::uint8_t* get_wave_buffer() = 0;
    virtual std::uint8_t* get_ui_buffer() = 0;
    // The HDMI wave plane, null without a monitor; the caller holds mutex_hdmi() while it
    // uses the pointer.
    virtual std::uint8_t* get_hdmi_wave_buffer() = 0;
    // The panel's output (its mode and pitch); null before the display is open.
    virtual DrmOutput* main_output() = 0;
    // The display thread has written a new frame into the wave plane.
    virtual void wave_plane_written() = 0;
};

// The process's displays.
DisplayPlanes& display_planes();
