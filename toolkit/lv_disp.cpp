#include "toolkit/lv_disp.h"

#include <algorithm>

#include "toolkit/lv_font_default.h"
#include "toolkit/lv_indev.h"
#include "toolkit/lv_ll.h"
#include "toolkit/lv_log.h"
#include "toolkit/lv_mem.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_private.h"
#include "toolkit/lv_obj_scroll.h"
#include "toolkit/lv_obj_style.h"
#include "toolkit/lv_theme_default.h"

namespace {
lv_ll_t g_disp_ll;
lv_disp_t* g_disp_def = nullptr;
// The display whose screens and layers are being created by its registration.
lv_disp_t* g_creating = nullptr;
_lv_disp_inv_area_cb_t g_inv_cb = nullptr;
_lv_disp_refr_cb_t g_refr_cb = nullptr;
} // namespace

lv_ll_t* _lv_gc_root__lv_disp_ll() {
    return &g_disp_ll;
}
lv_disp_t* _lv_disp_get_creating() {
    return g_creating;
}

void _lv_disp_set_render_hooks(_lv_disp_inv_area_cb_t inv_cb, _lv_disp_refr_cb_t refr_cb) {
    g_inv_cb = inv_cb;
    g_refr_cb = refr_cb;
}

void _lv_inv_area(lv_disp_t* disp, const lv_area_t* area_p) {
    if (!disp)
        disp = lv_disp_get_default();
    if (!disp)
        return;
    if (disp->refr_timer)
        lv_timer_resume(disp->refr_timer);
    if (g_inv_cb)
        g_inv_cb(disp, area_p);
}

void lv_disp_drv_init(lv_disp_drv_t* driver) {
    lv_memset_00(driver, sizeof(lv_disp_drv_t));
    driver->hor_res = 320;
    driver->ver_res = 240;
    driver->antialiasing = 1;
    driver->dpi = LV_DPI_DEF;
    driver->color_chroma_key = lv_color_make(0x00, 0xFF, 0x00);
}

lv_disp_t* lv_disp_drv_register(lv_disp_drv_t* driver) {
    if (g_disp_ll.n_size == 0)
        _lv_ll_init(&g_disp_ll, sizeof(lv_disp_t));
    auto* disp = (lv_disp_t*)_lv_ll_ins_head(&g_disp_ll);
    LV_ASSERT_MALLOC(disp);
    if (!disp)
        return nullptr;
    lv_memset_00(disp, sizeof(lv_disp_t));
    disp->driver = driver;
    disp->bg_color = lv_color_white();
    disp->bg_opa = LV_OPA_COVER;
    disp->refr_timer = lv_timer_create(_lv_disp_refr_timer, LV_DISP_DEF_REFR_PERIOD, disp);
    disp->last_activity_time = lv_tick_get();

    // Every display gets the default theme, as the stock configuration does.
    disp->theme = lv_theme_default_is_inited()
                      ? lv_theme_default_get()
                      : lv_theme_default_init(disp, lv_palette_main(LV_PALETTE_BLUE),
                                              lv_palette_main(LV_PALETTE_RED), false, LV_FONT_DEFAULT);
    g_creating = disp;
    disp->act_scr = lv_obj_create(nullptr);
    disp->top_layer = lv_obj_create(nullptr);
    disp->sys_layer = lv_obj_create(nullptr);
    lv_obj_remove_style_all(disp->top_layer);
    lv_obj_remove_style_all(disp->sys_layer);
    lv_obj_clear_flag(disp->top_layer, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_clear_flag(disp->sys_layer, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_scrollbar_mode(disp->top_layer, LV_SCROLLBAR_MODE_OFF);
    lv_obj_set_scrollbar_mode(disp->sys_layer, LV_SCROLLBAR_MODE_OFF);
    g_creating = nullptr;
    lv_obj_invalidate(disp->act_scr);
    if (g_disp_def == nullptr)
        g_disp_def = disp;
    lv_timer_ready(disp->refr_timer);
    return disp;
}

void lv_disp_drv_update(lv_disp_t* disp, lv_disp_drv_t* new_drv) {
    disp->driver = new_drv;
    lv_coord_t w = lv_disp_get_hor_res(disp), h = lv_disp_get_ver_res(disp);
    for (uint32_t i = 0; i < disp->screen_cnt; i++) {
        lv_area_t prev = disp->screens[i]->coords;
        lv_area_set(&disp->screens[i]->coords, 0, 0, (lv_coord_t)(w - 1), (lv_coord_t)(h - 1));
        lv_event_send(disp->screens[i], LV_EVENT_SIZE_CHANGED, &prev);
    }
    lv_area_t a = {0, 0, (lv_coord_t)(w - 1), (lv_coord_t)(h - 1)};
    _lv_inv_area(disp, &a);
}

void lv_disp_remove(lv_disp_t* disp) {
    if (!disp)
        return;
    bool was_default = disp == g_disp_def;
    // Devices of this display stop reading.
    for (lv_indev_t* i = lv_indev_get_next(nullptr); i; i = lv_indev_get_next(i)) {
        if (i->driver->disp == disp)
            i->driver->disp = nullptr;
    }
    while (disp->screen_cnt)
        lv_obj_del(disp->screens[0]);
    lv_mem_free(disp->screens);
    disp->screens = nullptr;
    if (disp->refr_timer)
        lv_timer_del(disp->refr_timer);
    _lv_ll_remove(&g_disp_ll, disp);
    lv_mem_free(disp);
    if (was_default)
        g_disp_def = (lv_disp_t*)_lv_ll_get_head(&g_disp_ll);
}

void lv_disp_set_default(lv_disp_t* disp) {
    g_disp_def = disp;
}
lv_disp_t* lv_disp_get_default(void) {
    return g_disp_def;
}

lv_disp_t* lv_disp_get_next(lv_disp_t* disp) {
    if (g_disp_ll.n_size == 0)
        return nullptr;
    if (!disp)
        return (lv_disp_t*)_lv_ll_get_head(&g_disp_ll);
    return (lv_disp_t*)_lv_ll_get_next(&g_disp_ll, disp);
}

lv_coord_t lv_disp_get_hor_res(lv_disp_t* disp) {
    if (!disp)
        disp = lv_disp_get_default();
    return disp ? disp->driver->hor_res : 0;
}

lv_coord_t lv_disp_get_ver_res(lv_disp_t* disp) {
    if (!disp)
        disp = lv_disp_get_default();
    return disp ? disp->driver->ver_res : 0;
}

lv_coord_t lv_disp_get_dpi(const lv_disp_t* disp) {
    if (!disp)
        disp = lv_disp_get_default();
    return disp ? (lv_coord_t)disp->driver->dpi : LV_DPI_DEF;
}

bool lv_disp_get_antialiasing(lv_disp_t* disp) {
    if (!disp)
        disp = lv_disp_get_default();
    return disp ? disp->driver->antialiasing : false;
}

lv_obj_t* lv_disp_get_scr_act(lv_disp_t* disp) {
    if (!disp)
        disp = lv_disp_get_default();
    return disp ? disp->act_scr : nullptr;
}

lv_obj_t* lv_disp_get_scr_prev(lv_disp_t* disp) {
    if (!disp)
        disp = lv_disp_get_default();
    return disp ? disp->prev_scr : nullptr;
}

void lv_disp_load_scr(lv_obj_t* scr) {
    lv_disp_t* d = lv_obj_get_disp(scr);
    if (!d)
        return;
    lv_obj_t* old = d->act_scr;
    if (old == scr)
        return;
    d->act_scr = scr;
    lv_obj_invalidate(scr);
    (void)old;
}

lv_obj_t* lv_disp_get_layer_top(lv_disp_t* disp) {
    if (!disp)
        disp = lv_disp_get_default();
    return disp ? disp->top_layer : nullptr;
}

lv_obj_t* lv_disp_get_layer_sys(lv_disp_t* disp) {
    if (!disp)
        disp = lv_disp_get_default();
    return disp ? disp->sys_layer : nullptr;
}

void lv_disp_set_theme(lv_disp_t* disp, lv_theme_t* th) {
    if (!disp)
        disp = lv_disp_get_default();
    if (disp)
        disp->theme = th;
}

lv_theme_t* lv_disp_get_theme(lv_disp_t* disp) {
    if (!disp)
        disp = lv_disp_get_default();
    return disp ? disp->theme : nullptr;
}

void lv_disp_set_bg_color(lv_disp_t* disp, lv_color_t color) {
    if (!disp)
        disp = lv_disp_get_default();
    if (disp)
        disp->bg_color = color;
}

void lv_disp_set_bg_opa(lv_disp_t* disp, lv_opa_t opa) {
    if (!disp)
        disp = lv_disp_get_default();
    if (disp)
        disp->bg_opa = opa;
}

uint32_t lv_disp_get_inactive_time(const lv_disp_t* disp) {
    if (disp)
        return lv_tick_elaps(disp->last_activity_time);
    uint32_t t = UINT32_MAX;
    for (lv_disp_t* d = lv_disp_get_next(nullptr); d; d = lv_disp_get_next(d))
        t = std::min(t, lv_tick_elaps(d->last_activity_time));
    return t;
}

void lv_disp_trig_activity(lv_disp_t* disp) {
    if (!disp)
        disp = lv_disp_get_default();
    if (disp)
        disp->last_activity_time = lv_tick_get();
}

lv_timer_t* _lv_disp_get_refr_timer(lv_disp_t* disp) {
    return disp ? disp->refr_timer : nullptr;
}

struct _lv_disp_t* lv_obj_get_disp(const lv_obj_t* obj) {
    const lv_obj_t* scr = lv_obj_get_screen(obj);
    for (lv_disp_t* d = lv_disp_get_next(nullptr); d; d = lv_disp_get_next(d)) {
        for (uint32_t i = 0; i < d->screen_cnt; i++)
            if (d->screens[i] == scr)
                return d;
    }
    return nullptr;
}

void _lv_disp_screen_add(lv_disp_t* disp, lv_obj_t* scr) {
    auto* ns = (lv_obj_t**)lv_mem_realloc(disp->screens, sizeof(lv_obj_t*) * (disp->screen_cnt + 1));
    if (!ns)
        return;
    disp->screens = ns;
    disp->screens[disp->screen_cnt++] = scr;
}

void _lv_disp_screen_remove(lv_disp_t* disp, lv_obj_t* scr) {
    for (uint32_t i = 0; i < disp->screen_cnt; i++) {
        if (disp->screens[i] != scr)
            continue;
        for (uint32_t j = i; j + 1 < disp->screen_cnt; j++)
            disp->screens[j] = disp->screens[j + 1];
        disp->screen_cnt--;
        break;
    }
    if (disp->act_scr == scr)
        disp->act_scr = nullptr;
    if (disp->prev_scr == scr)
        disp->prev_scr = nullptr;
    if (disp->top_layer == scr)
        disp->top_layer = nullptr;
    if (disp->sys_layer == scr)
        disp->sys_layer = nullptr;
}

void _lv_disp_refr_timer(lv_timer_t* timer) {
    _lv_disp_refresh((lv_disp_t*)timer->user_data);
}

void _lv_disp_refresh(lv_disp_t* disp) {
    if (!disp)
        return;
    if (disp->act_scr)
        lv_obj_update_layout(disp->act_scr);
    if (disp->prev_scr)
        lv_obj_update_layout(disp->prev_scr);
    if (disp->top_layer)
        lv_obj_update_layout(disp->top_layer);
    if (disp->sys_layer)
        lv_obj_update_layout(disp->sys_layer);
    if (g_refr_cb)
        g_refr_cb(disp);
}

void _lv_disp_core_deinit(void) {
    while (lv_disp_t* d = lv_disp_get_next(nullptr))
        lv_disp_remove(d);
    g_disp_def = nullptr;
}

// --- themes -------------------------------------------------------------------------------

namespace {
void apply_theme(lv_theme_t* th, lv_obj_t* obj) {
    if (th->parent)
        apply_theme(th->parent, obj);
    if (th->apply_cb)
        th->apply_cb(th, obj);
}
} // namespace

lv_theme_t* lv_theme_get_from_obj(lv_obj_t* obj) {
    lv_disp_t* d = obj ? lv_obj_get_disp(obj) : nullptr;
    if (!d)
        d = g_creating ? g_creating : lv_disp_get_default();
    return d ? d->theme : nullptr;
}

void lv_theme_apply(lv_obj_t* obj) {
    lv_theme_t* th = lv_theme_get_from_obj(obj);
    if (!th)
        return;
    lv_obj_remove_style_all(obj);
    apply_theme(th, obj);
}

void lv_theme_set_parent(lv_theme_t* new_theme, lv_theme_t* parent) {
    new_theme->parent = parent;
}
void lv_theme_set_apply_cb(lv_theme_t* theme, lv_theme_apply_cb_t apply_cb) {
    theme->apply_cb = apply_cb;
}
const lv_font_t* lv_theme_get_font_small(lv_obj_t* obj) {
    lv_theme_t* th = lv_theme_get_from_obj(obj);
    return th ? th->font_small : lv_font_get_default();
}
const lv_font_t* lv_theme_get_font_normal(lv_obj_t* obj) {
    lv_theme_t* th = lv_theme_get_from_obj(obj);
    return th ? th->font_normal : lv_font_get_default();
}
const lv_font_t* lv_theme_get_font_large(lv_obj_t* obj) {
    lv_theme_t* th = lv_theme_get_from_obj(obj);
    return th ? th->font_large : lv_font_get_default();
}
lv_color_t lv_theme_get_color_primary(lv_obj_t* obj) {
    lv_theme_t* th = lv_theme_get_from_obj(obj);
    return th ? th->color_primary : lv_palette_main(LV_PALETTE_GREY);
}
lv_color_t lv_theme_get_color_secondary(lv_obj_t* obj) {
    lv_theme_t* th = lv_theme_get_from_obj(obj);
    return th ? th->color_secondary : lv_palette_main(LV_PALETTE_GREY);
}
