// Display refresh: invalidated areas, buffer-sized slices, flushing.
#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "toolkit/lv_anim.h"
#include "toolkit/lv_disp.h"
#include "toolkit/lv_draw.h"
#include "toolkit/lv_log.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_private.h"
#include "toolkit/lv_obj_style.h"

namespace {
lv_disp_t* g_refreshing = nullptr;

// The covers of the slice being cleared (kept between slices: no allocation per refresh).
std::vector<lv_area_t>& disp_covers() {
    static std::vector<lv_area_t> covers;
    return covers;
}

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

// True when obj paints every pixel of its area (within its parents) opaquely whatever was under
// it: a plain object (no callbacks, nothing its parents' callbacks could change) whose
// rectangle has a square, fully opaque background at full opacity. What is drawn under such
// an object before it is painted over, so a cleared slice need not be cleared there.
bool paints_opaquely(lv_obj_t* obj) {
    if (obj->class_p != &lv_obj_class || lv_obj_has_flag(obj, LV_OBJ_FLAG_EVENT_BUBBLE))
        return false;
    for (lv_event_dsc_t* d : obj->spec_attr->events)
        if (d && d->cb)
            return false;
    return lv_obj_get_style_radius(obj, LV_PART_MAIN) == 0 &&
           lv_obj_get_style_opa(obj, LV_PART_MAIN) == LV_OPA_COVER &&
           lv_obj_get_style_bg_opa(obj, LV_PART_MAIN) == LV_OPA_COVER &&
           lv_obj_get_style_blend_mode(obj, LV_PART_MAIN) == LV_BLEND_MODE_NORMAL;
}

constexpr size_t kMaxCovers = 64;

// The parts of clip that opaque objects of the tree under obj paint over, as the objects are
// drawn: each clipped to its parents. An object that covers is not looked into further.
void collect_covers(lv_obj_t* obj, const lv_area_t& clip, std::vector<lv_area_t>& out) {
    if (out.size() >= kMaxCovers || lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN))
        return;
    lv_area_t seen;
    if (!_lv_area_intersect(&seen, &clip, &obj->coords))
        return;
    if (paints_opaquely(obj)) {
        out.push_back(seen);
        return;
    }
    for (lv_obj_t* c : obj->spec_attr->children)
        if (lv_obj_is_valid(c) && c->parent == obj)
            collect_covers(c, seen, out);
}

// Clears the slice of the draw buffer (cols x rows of area slice) except where covers lie:
// band by band between the covers' top and bottom edges, the gaps between the covers that
// span the band.
void clear_uncovered(lv_color_t* buf, const lv_area_t& slice, std::vector<lv_area_t>& covers) {
    const int32_t w = lv_area_get_width(&slice);
    auto clear_rows = [&](int32_t y1, int32_t y2, int32_t x1, int32_t x2) {
        for (int32_t y = y1; y <= y2; y++)
            memset(buf + (size_t)(y - slice.y1) * w + (x1 - slice.x1), 0,
                   (size_t)(x2 - x1 + 1) * sizeof(lv_color_t));
    };
    if (covers.empty()) {
        memset(buf, 0, (size_t)lv_area_get_size(&slice) * sizeof(lv_color_t));
        return;
    }
    std::vector<int32_t> edges = {slice.y1, slice.y2 + 1};
    for (const lv_area_t& c : covers) {
        edges.push_back(c.y1);
        edges.push_back(c.y2 + 1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (size_t e = 0; e + 1 < edges.size(); e++) {
        const int32_t y1 = edges[e], y2 = edges[e + 1] - 1;
        if (y1 < slice.y1 || y2 > slice.y2)
            continue;
        spans.clear();
        for (const lv_area_t& c : covers)
            if (c.y1 <= y1 && c.y2 >= y2)
                spans.emplace_back(c.x1, c.x2);
        std::sort(spans.begin(), spans.end());
        int32_t x = slice.x1;
        for (const auto& sp : spans) {
            if (sp.first > x)
                clear_rows(y1, y2, x, sp.first - 1);
            x = LV_MAX(x, sp.second + 1);
        }
        if (x <= slice.x2)
            clear_rows(y1, y2, x, slice.x2);
    }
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
        // cleared, unless the screen paints every pixel of it opaquely anyway, and except
        // where an opaque object paints over whatever lies under it.
        if (drv->screen_transp && !(disp->prev_scr == nullptr && screen_covers(disp->act_scr, &slice))) {
            std::vector<lv_area_t>& covers = disp_covers();
            covers.clear();
            for (lv_obj_t* layer : {disp->prev_scr, disp->act_scr, disp->top_layer, disp->sys_layer})
                if (layer)
                    collect_covers(layer, slice, covers);
            clear_uncovered((lv_color_t*)b->buf_act, slice, covers);
        }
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
