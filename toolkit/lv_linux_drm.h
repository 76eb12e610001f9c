#pragma once
// The display on the board's display device: the UI is drawn into the UI plane of one output.
#include <cstdint>
#include <vector>

#include "toolkit/lv_disp.h"

typedef lv_disp_t lv_display_t;



// A display of the panel's size (1024 x 600) that draws nowhere until a device is set.
lv_display_t* lv_linux_drm_create(void);
// Opens the device at `file` (an instrument path) and takes the output of `connector_id`
// (-1: the first connected one with a mode); the display takes the output's size. On any
// failure it logs an error and the display keeps drawing nowhere.
void lv_linux_drm_set_file(lv_display_t* disp, const char* file, int64_t connector_id);
// A copy of what the UI plane shows (0xAARRGGBB rows); false while there is no output.
bool lv_linux_drm_read_plane(lv_display_t* disp, std::vector<uint32_t>& px, uint32_t* w, uint32_t* h);
