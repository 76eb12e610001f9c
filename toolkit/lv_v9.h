#pragma once
// Names of the version 9 line of the programming interface, beside the version 8 ones: the
// same objects and functions under their later names, and the later widgets and drivers.
#include "toolkit/lv_anim.h"
#include "toolkit/lv_async.h"
#include "toolkit/lv_button.h"
#include "toolkit/lv_disp.h"
#include "toolkit/lv_event.h"
#include "toolkit/lv_fs.h"
#include "toolkit/lv_image_decoder.h"
#include "toolkit/lv_img.h"
#include "toolkit/lv_indev.h"
#include "toolkit/lv_linux_drm.h"
#include "toolkit/lv_linux_indev.h"
#include "toolkit/lv_lottie.h"
#include "toolkit/lv_obj.h"
#include "toolkit/lv_obj_style.h"
#include "toolkit/lv_os.h"
#include "toolkit/lv_span.h"
#include "toolkit/lv_style.h"
#include "toolkit/lv_tileview.h"

typedef lv_anim_ready_cb_t lv_anim_completed_cb_t;

inline lv_display_t* lv_display_get_default(void) {
    return lv_disp_get_default();
}
inline lv_obj_t* lv_display_get_screen_active(lv_display_t* disp) {
    return lv_disp_get_scr_act(disp);
}
inline lv_obj_t* lv_screen_active(void) {
    return lv_scr_act();
}
inline void lv_obj_delete(lv_obj_t* obj) {
    lv_obj_del(obj);
}
inline void lv_obj_remove_flag(lv_obj_t* obj, lv_obj_flag_t f) {
    lv_obj_clear_flag(obj, f);
}
inline void lv_obj_remove_state(lv_obj_t* obj, lv_state_t state) {
    lv_obj_clear_state(obj, state);
}
inline lv_obj_t* lv_event_get_target_obj(lv_event_t* e) {
    return lv_event_get_target(e);
}
inline lv_obj_t* lv_image_create(lv_obj_t* parent) {
    return lv_img_create(parent);
}
inline void lv_image_set_src(lv_obj_t* obj, const void* src) {
    lv_img_set_src(obj, src);
}
inline void lv_style_set_bg_image_src(lv_style_t* style, const void* src) {
    lv_style_set_bg_img_src(style, src);
}
inline void lv_style_set_bg_image_opa(lv_style_t* style, lv_opa_t opa) {
    lv_style_set_bg_img_opa(style, opa);
}
inline void lv_obj_set_style_bg_image_src(lv_obj_t* obj, const void* src, lv_style_selector_t selector) {
    lv_obj_set_style_bg_img_src(obj, src, selector);
}
inline void lv_anim_set_duration(lv_anim_t* a, uint32_t duration) {
    lv_anim_set_time(a, duration);
}
inline void lv_anim_set_completed_cb(lv_anim_t* a, lv_anim_completed_cb_t cb) {
    lv_anim_set_ready_cb(a, cb);
}

// The Montserrat sizes the programs name are the default face (DejaVu Sans) at that size
// through the FreeType binding, made on first use.
const lv_font_t* _lv_font_montserrat(uint16_t px);
#define lv_font_montserrat_14 (*_lv_font_montserrat(14))
#define lv_font_montserrat_18 (*_lv_font_montserrat(18))
