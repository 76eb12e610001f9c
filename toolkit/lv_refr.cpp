// Display refresh: invalidated areas, buffer-sized slices, flushing.
#include <chrono>
#include <thread>

#include "toolkit/lv_anim.h"
#include "toolkit/lv_disp.h"
#include "toolkit/lv_draw.h"
#include "toolkit/lv_log.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_style.h"

namespace {
lv_disp_t* g_refreshing = nullptr;

void inv_area(lv_disp_t* disp, const lv_area_t* area_p) {
    if (!disp->driver)
        return;
    lv_area_t scr = {0, 0, (lv_coord_t)(disp->driver->hor_res - 1), (lv_coord_t)(disp->driver->ver_res - 1)};
    if (area_p == nullptr) {
        disp->inv_p = 0;
        return;
    }
    lv_area_t com;
    if (!_lv_area_intersect(&com, area_p, &scr))
        return;
    if (disp->driver->full_refresh)
        com = scr;
    for (uint16_t i = 0; i < disp->inv_p; i++)
        if (_lv_area_is_in(&com, &disp->inv_areas[i], 0))
            return;
    if (disp->inv_p < LV_INV_BUF_SIZE) {
        disp->inv_areas[disp->inv_p++] = com;
    } else {
        // Too many pieces: the whole screen.
        disp->inv_p = 1;
        disp->inv_areas[0] = scr;
    }
}

// Joins areas where one joined area costs less than the two apart.
void join_areas(lv_disp_t* disp) {
    for (uint16_t i = 0; i < disp->inv_p; i++)
        disp->inv_area_joined[i] = 0;
    bool joined;
    do {
        joined = false;
        for (uint16_t i = 0; i < disp->inv_p; i++) {
            if (disp->inv_area_joined[i])
                continue;
            for (uint16_t j = 0; j < disp->inv_p; j++) {
                if (i == j || disp->inv_area_joined[j])
                    continue;
                lv_area_t tmp;
                _lv_area_join(&tmp, &disp->inv_areas[i], &disp->inv_areas[j]);
                if (lv_area_get_size(&tmp) <
                    lv_area_get_size(&disp->inv_areas[i]) + lv_area_get_size(&disp->inv_areas[j])) {
                    disp->inv_areas[i] = tmp;
                    disp->inv_area_joined[j] = 1;
                    joined = true;
                }
            }
        }
    } while (joined);
}

// Waits until the driver reported the last flush done; a driver that never reports it is
// given up on after a second rather than hanging the UI.
void wait_flush(lv_disp_drv_t* drv) {
    lv_disp_draw_buf_t* b = drv->draw_buf;
    auto start = std::chrono::steady_clock::now();
    while (b->flushing) {
        if (drv->wait_cb)
            drv->wait_cb(drv);
        else
            std::this_thread::yield();
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(1)) {
            LV_LOG_ERROR("flush not reported ready; the draw buffer is reused");
            b->flushing = 0;
            break;
        }
    }
}

// True when the screen paints every pixel of clip opaquely with its own background (a plain
// rectangle at full opacity): the display's background under it would only be painted over.
bool screen_covers(lv_obj_t* scr, const lv_area_t* clip) {
    return scr && !lv_obj_has_flag(scr, LV_OBJ_FLAG_HIDDEN) && _lv_area_is_in(clip, &scr->coords, 0) &&
           lv_obj_get_style_radius(scr, LV_PART_MAIN) == 0 && lv_obj_get_style_opa(scr, LV_PART_MAIN) == LV_OPA_COVER &&
           lv_obj_get_style_bg_opa(scr, LV_PART_MAIN) == LV_OPA_COVER;
}

void draw_layers(lv_disp_t* disp, const lv_area_t* clip) {
    if (disp->driver->screen_transp == 0 && !(disp->prev_scr == nullptr && screen_covers(disp->act_scr, clip))) {
        tk_draw_target_t t = *tk_draw_get_target();
        lv_draw_rect_dsc_t d;
        lv_draw_rect_dsc_init(&d);
        d.bg_color = disp->bg_color;
        d.bg_opa = disp->bg_opa;
        lv_draw_rect(&t.area, clip, &d);
    }
    if (disp->prev_scr)
        lv_obj_redraw(clip, disp->prev_scr);
    if (disp->act_scr)
        lv_obj_redraw(clip, disp->act_scr);
    if (disp->top_layer)
        lv_obj_redraw(clip, disp->top_layer);
    if (disp->sys_layer)
        lv_obj_redraw(clip, disp->sys_layer);
}

void refr_area(lv_disp_t* disp, const lv_area_t* area, bool last_area) {
    lv_disp_drv_t* drv = disp->driver;
    lv_disp_draw_buf_t* b = drv->draw_buf;
    int32_t w = lv_area_get_width(area);
    int32_t rows = (int32_t)(b->size / (uint32_t)w);
    if (rows < 1)
        rows = 1;
    for (int32_t y = area->y1; y <= area->y2; y += rows) {
        lv_area_t slice = {area->x1, (lv_coord_t)y, area->x2, (lv_coord_t)LV_MIN(area->y2, y + rows - 1)};
        if (b->size < (uint32_t)w)
            slice.x2 = (lv_coord_t)(area->x1 + b->size - 1); // never past the buffer
        // One buffer: wait for its flush before drawing into it again.
        if (!b->buf2)
            wait_flush(drv);
        // On a transparent display the pixels nothing draws stay transparent: the slice starts
        // cleared, unless the screen paints every pixel of it opaquely anyway.
        if (drv->screen_transp && !(disp->prev_scr == nullptr && screen_covers(disp->act_scr, &slice)))
            memset(b->buf_act, 0, (size_t)lv_area_get_size(&slice) * sizeof(lv_color_t));
        tk_draw_target_t t = {(lv_color_t*)b->buf_act, slice};
        tk_draw_set_target(&t);
        draw_layers(disp, &slice);
        tk_draw_set_target(nullptr);
        wait_flush(drv);
        b->last_area = last_area ? 1 : 0;
        b->last_part = slice.y2 == area->y2 ? 1 : 0;
        b->flushing = 1;
        b->flushing_last = (b->last_area && b->last_part) ? 1 : 0;
        b->area = slice;
        b->buf_flushing = b->buf_act;
        if (drv->flush_cb)
            drv->flush_cb(drv, &slice, (lv_color_t*)b->buf_act);
        else
            lv_disp_flush_ready(drv);
        // With two buffers the next slice goes into the other one while this one is shown.
        if (b->buf2)
            b->buf_act = b->buf_act == b->buf1 ? b->buf2 : b->buf1;
    }
}

void refr_disp(lv_disp_t* disp) {
    if (!disp->driver || !disp->driver->draw_buf || !disp->driver->draw_buf->buf1) {
        disp->inv_p = 0;
        return;
    }
    if (disp->inv_p == 0)
        return;
    g_refreshing = disp;
    join_areas(disp);
    // Areas invalidated while drawing (a draw handler changing the tree) belong to the next
    // refresh: work on a copy and start a fresh list.
    lv_area_t areas[LV_INV_BUF_SIZE];
    uint16_t n = 0;
    for (uint16_t i = 0; i < disp->inv_p; i++)
        if (!disp->inv_area_joined[i])
            areas[n++] = disp->inv_areas[i];
    disp->inv_p = 0;
    for (uint16_t i = 0; i < n; i++)
        refr_area(disp, &areas[i], i + 1 == n);
    g_refreshing = nullptr;
}

void refr_hook(lv_disp_t* disp) {
    refr_disp(disp);
}
void inv_hook(lv_disp_t* disp, const lv_area_t* a) {
    inv_area(disp, a);
}
} // namespace

void _lv_refr_init(void) {
    _lv_disp_set_render_hooks(inv_hook, refr_hook);
}

void lv_disp_draw_buf_init(lv_disp_draw_buf_t* draw_buf, void* buf1, void* buf2, uint32_t size_in_px_cnt) {
    memset(draw_buf, 0, sizeof(lv_disp_draw_buf_t));
    draw_buf->buf1 = buf1;
    draw_buf->buf2 = buf2;
    draw_buf->buf_act = buf1;
    draw_buf->size = size_in_px_cnt;
    // Areas where nothing is drawn stay transparent: buffers start cleared.
    if (buf1)
        memset(buf1, 0, (size_t)size_in_px_cnt * sizeof(lv_color_t));
    if (buf2)
        memset(buf2, 0, (size_t)size_in_px_cnt * sizeof(lv_color_t));
}

void lv_disp_flush_ready(lv_disp_drv_t* disp_drv) {
    lv_disp_draw_buf_t* b = disp_drv->draw_buf;
    if (!b)
        return;
    b->flushing = 0;
    b->flushing_last = 0;
}

bool lv_disp_flush_is_last(lv_disp_drv_t* disp_drv) {
    return disp_drv->draw_buf && disp_drv->draw_buf->last_area && disp_drv->draw_buf->last_part;
}

void lv_refr_now(lv_disp_t* disp) {
    lv_anim_refr_now();
    if (disp) {
        _lv_disp_refresh(disp);
        return;
    }
    for (lv_disp_t* d = lv_disp_get_next(nullptr); d; d = lv_disp_get_next(d))
        _lv_disp_refresh(d);
}
