#pragma once
// The display port: a 1024 x 600 display of 32-bit pixels with two full-screen draw buffers,
// flushed into the UI layer's scan-out plane and its shadow copy.
#include <cstdint>
#include <functional>
#include <mutex>

#include "toolkit/lvgl.h"

inline constexpr lv_coord_t kUiHorRes = 1024;
inline constexpr lv_coord_t kUiVerRes = 600;

// Registers the display (it becomes the default display) and returns it.
lv_disp_t* lv_port_disp_init();
// Copies the area into the UI plane and its shadow copy (and the HDMI output when present),
// then reports the flush finished.
void ctrl_disp_flush(lv_disp_drv_t* drv, const lv_area_t* area, lv_color_t* pixels);

// The UI layer planes the flush writes: the panel's scan-out plane and the full-screen
// shadow copy screen images are composed from. Both are kUiHorRes x kUiVerRes words 0xAARRGGBB.
const uint32_t* ui_plane_pixels();
const uint32_t* ui_shadow_pixels();
// The HDMI output: a sink called with each flushed area while set, under "mutex_hdmi".
using hdmi_area_sink = std::function<void(const lv_area_t& area, const uint32_t* rows, int stride)>;
void set_hdmi_sink(hdmi_area_sink sink);
std::mutex& mutex_hdmi();
