#pragma once
// Where the two planes of an output lie: the waveform area and the UI, both drawn for a
// 1024 x 600 screen and scaled by the display controller to the output's mode.
#include <cstdint>

struct PlaneRect {
    std::uint32_t x, y, w, h;
};

struct PlaneGeometry {
    PlaneRect wave_crtc, wave_src;
    PlaneRect ui_crtc, ui_src;
};

inline constexpr std::uint32_t kWaveBufW = 1008;
inline constexpr std::uint32_t kWaveBufH = 424;
inline constexpr std::uint32_t kWavePitch = kWaveBufW * 4;

inline PlaneGeometry plane_geometry(std::uint32_t W, std::uint32_t H) {
    float fw = float(W), fh = float(H);
    PlaneGeometry g{};
    g.wave_crtc = {std::uint32_t(10.0f * fw / 1024.0f), std::uint32_t(80.0f * fh / 600.0f),
                   std::uint32_t(1000.0f * fw / 1024.0f), std::uint32_t(424.0f * fh / 600.0f)};
    g.wave_src = {0, 0, 1000, 424};
    g.ui_crtc = {0, 0, std::uint32_t(fw * fw / 1024.0f), std::uint32_t(fh * fh / 600.0f)};
    g.ui_src = {0, 0, W, H};
    return g;
}
