#include "data/lvgl_interface/ui_startup.h"

#include <vector>

#include "base/global_mutexes.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_obj.h"
#include "data/lvgl_interface/layout_report.h"
#include "thirdpart/lvgl/lv_lib_freetype/lv_ft_glue.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "thirdpart/lvgl/port/lv_port_picture.h"
#include "base/named_lock.h"
#include "runtime_utils/pixel_blend.h"
#include "data/sys_param/ViewUpdateManager.h"

namespace {
lv_img_dsc_t mouse_dsc[2];
lv_img_dsc_t mark_dsc;
void (*prompt_hook)() = nullptr;
void (*loading_hook)() = nullptr;

// Semi-transparent image rows take the instrument's constant-opacity blend, which keeps the
// image's alpha byte.
void row_blend(const lv_color_t* dest, const lv_color_t* img, lv_color_t* out, uint32_t count, lv_opa_t opa) {
    blend_const_alpha(reinterpret_cast<const uint8_t*>(dest), reinterpret_cast<const uint8_t*>(img),
                      reinterpret_cast<uint8_t*>(out), count, opa, BLEND_OUT_32);
}

std::vector<void (*)()>& extra_steps() {
    static std::vector<void (*)()> s;
    return s;
}
} // namespace

void ui_init_add_step(void (*step)()) {
    if (step)
        extra_steps().push_back(step);
}

lv_disp_t* ui_init() {
    lv_init();
    lv_disp_t* disp = lv_port_disp_init();
    font_style_init(disp);
    install_pixel_blend();
    load_pointer_pictures();
    register_custom_events();
    for (auto step : extra_steps())
        step();
    return disp;
}

void install_pixel_blend() { tk_draw_set_img_row_blend(row_blend); }

void load_pointer_pictures() {
    for (lv_img_dsc_t& d : mouse_dsc)
        load_picture(&d, "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/mouse/mouse.png");
    load_picture(&mark_dsc, "/mnt/mark.png");
}

void ui_cycle_set_hooks(void (*prompt_queue)(), void (*loading_bar)()) {
    prompt_hook = prompt_queue;
    loading_hook = loading_bar;
}

std::uint32_t ui_cycle() {
    named_lock g(mtx_lvgl, "mtx_lvgl", "lvgl_timer_handl_task");
    ViewUpdateManager::instance().process();
    kel_obj::exeListUpdate();
    if (prompt_hook)
        prompt_hook();
    if (loading_hook)
        loading_hook();
    const std::uint32_t next = lv_timer_handler();
    obj_destroy_release();
    layout_report_poll();
    return next;
}

const lv_img_dsc_t* mouse_picture(int index) { return index == 0 || index == 1 ? &mouse_dsc[index] : nullptr; }
const lv_img_dsc_t* watermark_picture() { return &mark_dsc; }
