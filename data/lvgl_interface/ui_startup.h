#pragma once
// The UI set-up, run once before any UI object exists, and one cycle of the UI thread.
#include "toolkit/lvgl.h"

// lv_init, the display port, the start-up fonts, the mouse pointer and watermark pictures,
// the custom events. Returns the display.
lv_disp_t* ui_init();
// The renderer's semi-transparent image rows go through blend_const_alpha (part of ui_init).
void install_pixel_blend();
// The two mouse-pointer descriptors and the watermark (part of ui_init).
void load_pointer_pictures();
// Steps run by ui_init after the custom events (the text painter's font joins here).
void ui_init_add_step(void (*step)());

// One UI cycle with "mtx_lvgl" held: queued updates, the cycle hooks (prompt queue, loading
// bar), the toolkit's timers and input, then the deferred destruction. Returns the
// milliseconds until the toolkit's next timer is due (LV_NO_TIMER_READY when none is).
std::uint32_t ui_cycle();
void ui_cycle_set_hooks(void (*prompt_queue)(), void (*loading_bar)());

// The preloaded pictures (descriptors without pixels when their file is missing).
const lv_img_dsc_t* mouse_picture(int index);
const lv_img_dsc_t* watermark_picture();
