#pragma once
// Displays: resolution, screens and the top and system layers. The drawing side (draw
// buffers, flush and refresh) is completed by the renderer.
#include "toolkit/lv_obj.h"
#include "toolkit/lv_theme.h"
#include "toolkit/lv_timer.h"

#define LV_INV_BUF_SIZE 32
#define LV_DISP_DEF_REFR_PERIOD 30

struct _lv_disp_t;
struct _lv_disp_drv_t;

typedef struct _lv_disp_draw_buf_t {
    void* buf1;
    void* buf2;
    void* buf_act;
    uint32_t size; // in pixels
    lv_area_t area;
    volatile int flushing;
    volatile int flushing_last;
    volatile uint32_t last_area : 1;
    volatile uint32_t last_part : 1;
    void* buf_flushing; // the buffer handed to the driver last
} lv_disp_draw_buf_t;

typedef struct _lv_disp_drv_t {
    lv_coord_t hor_res;
    lv_coord_t ver_res;
    lv_disp_draw_buf_t* draw_buf;
    uint32_t direct_mode : 1;
    uint32_t full_refresh : 1;
    uint32_t sw_rotate : 1;
    uint32_t antialiasing : 1;
    uint32_t rotated : 2;
    uint32_t screen_transp : 1;
    uint32_t dpi : 10;
    void (*flush_cb)(struct _lv_disp_drv_t* disp_drv, const lv_area_t* area, lv_color_t* color_p);
    void (*rounder_cb)(struct _lv_disp_drv_t* disp_drv, lv_area_t* area);
    void (*monitor_cb)(struct _lv_disp_drv_t* disp_drv, uint32_t time, uint32_t px);
    void (*wait_cb)(struct _lv_disp_drv_t* disp_drv);
    void (*clean_dcache_cb)(struct _lv_disp_drv_t* disp_drv);
    lv_color_t color_chroma_key;
    void* user_data;
} lv_disp_drv_t;

typedef struct _lv_disp_t {
    struct _lv_disp_drv_t* driver;
    lv_timer_t* refr_timer;
    lv_theme_t* theme;
    lv_obj_t** screens;
    lv_obj_t* act_scr;
    lv_obj_t* prev_scr;
    lv_obj_t* scr_to_load;
    lv_obj_t* top_layer;
    lv_obj_t* sys_layer;
    uint32_t screen_cnt;
    uint8_t del_prev : 1;
    lv_opa_t bg_opa;
    lv_color_t bg_color;
    const void* bg_img;
    lv_area_t inv_areas[LV_INV_BUF_SIZE];
    uint8_t inv_area_joined[LV_INV_BUF_SIZE];
    uint16_t inv_p;
    uint32_t last_activity_time;
} lv_disp_t;

void lv_disp_drv_init(lv_disp_drv_t* driver);
// Registers a display; the first one becomes the default.
lv_disp_t* lv_disp_drv_register(lv_disp_drv_t* driver);
void lv_disp_drv_update(lv_disp_t* disp, lv_disp_drv_t* new_drv);
void lv_disp_remove(lv_disp_t* disp);
void lv_disp_set_default(lv_disp_t* disp);
lv_disp_t* lv_disp_get_default(void);
lv_disp_t* lv_disp_get_next(lv_disp_t* disp);
lv_coord_t lv_disp_get_hor_res(lv_disp_t* disp);
lv_coord_t lv_disp_get_ver_res(lv_disp_t* disp);
lv_coord_t lv_disp_get_dpi(const lv_disp_t* disp);
bool lv_disp_get_antialiasing(lv_disp_t* disp);
lv_obj_t* lv_disp_get_scr_act(lv_disp_t* disp);
lv_obj_t* lv_disp_get_scr_prev(lv_disp_t* disp);
void lv_disp_load_scr(lv_obj_t* scr);
lv_obj_t* lv_disp_get_layer_top(lv_disp_t* disp);
lv_obj_t* lv_disp_get_layer_sys(lv_disp_t* disp);
void lv_disp_set_theme(lv_disp_t* disp, lv_theme_t* th);
lv_theme_t* lv_disp_get_theme(lv_disp_t* disp);
void lv_disp_set_bg_color(lv_disp_t* disp, lv_color_t color);
void lv_disp_set_bg_opa(lv_disp_t* disp, lv_opa_t opa);
uint32_t lv_disp_get_inactive_time(const lv_disp_t* disp);
void lv_disp_trig_activity(lv_disp_t* disp);
lv_timer_t* _lv_disp_get_refr_timer(lv_disp_t* disp);

inline lv_obj_t* lv_scr_act(void) {
    return lv_disp_get_scr_act(lv_disp_get_default());
}
inline lv_obj_t* lv_layer_top(void) {
    return lv_disp_get_layer_top(lv_disp_get_default());
}
inline lv_obj_t* lv_layer_sys(void) {
    return lv_disp_get_layer_sys(lv_disp_get_default());
}
inline void lv_scr_load(lv_obj_t* scr) {
    lv_disp_load_scr(scr);
}
inline lv_coord_t lv_dpx(lv_coord_t n) {
    return LV_DPX(n);
}

// Periodic refresh of a display (layout, then drawing when a renderer is installed).
void _lv_disp_refr_timer(lv_timer_t* timer);
void _lv_disp_refresh(lv_disp_t* disp);
// Hooks of the renderer: invalidate an area of a display and redraw what is invalid.
typedef void (*_lv_disp_inv_area_cb_t)(lv_disp_t* disp, const lv_area_t* area);
typedef void (*_lv_disp_refr_cb_t)(lv_disp_t* disp);
void _lv_disp_set_render_hooks(_lv_disp_inv_area_cb_t inv_cb, _lv_disp_refr_cb_t refr_cb);
void _lv_inv_area(lv_disp_t* disp, const lv_area_t* area_p);
void _lv_disp_core_deinit(void);
