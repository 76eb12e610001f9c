#pragma once
// The scan-out planes as the floors above the board see them: the display thread waits for
// the panel's vertical blank and fills the wave planes, a screenshot reads the panel's planes.
// The pointers stay valid while the output they belong to is open.
#include <cstdint>
#include <mutex>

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
    // Held by the display thread while it writes a frame into the panel's wave plane and by a
    // screen picture while it reads the plane: a picture never shows half of one frame over
    // the other. A leaf: nothing else is taken while it is held.
    virtual std::mutex& wave_plane_mutex() = 0;
};

// The process's displays.
DisplayPlanes& display_planes();
