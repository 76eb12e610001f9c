#include "toolkit/lv_types.h"

void lv_area_set(lv_area_t* a, lv_coord_t x1, lv_coord_t y1, lv_coord_t x2, lv_coord_t y2) {
    a->x1 = x1;
    a->y1 = y1;
    a->x2 = x2;
    a->y2 = y2;
}

uint32_t lv_area_get_size(const lv_area_t* a) {
    return (uint32_t)(a->x2 - a->x1 + 1) * (uint32_t)(a->y2 - a->y1 + 1);
}

bool _lv_area_intersect(lv_area_t* res, const lv_area_t* a1, const lv_area_t* a2) {
    lv_area_t r;
    r.x1 = LV_MAX(a1->x1, a2->x1);
    r.y1 = LV_MAX(a1->y1, a2->y1);
    r.x2 = LV_MIN(a1->x2, a2->x2);
    r.y2 = LV_MIN(a1->y2, a2->y2);
    *res = r;
    return r.x1 <= r.x2 && r.y1 <= r.y2;
}

void _lv_area_join(lv_area_t* res, const lv_area_t* a1, const lv_area_t* a2) {
    lv_area_t r;
    r.x1 = LV_MIN(a1->x1, a2->x1);
    r.y1 = LV_MIN(a1->y1, a2->y1);
    r.x2 = LV_MAX(a1->x2, a2->x2);
    r.y2 = LV_MAX(a1->y2, a2->y2);
    *res = r;
}

bool _lv_area_is_point_on(const lv_area_t* a, const lv_point_t* p, lv_coord_t radius) {
    if (p->x < a->x1 || p->x > a->x2 || p->y < a->y1 || p->y > a->y2)
        return false;
    if (radius <= 0)
        return true;
    // Outside the rounded corners the point is off the area.
    lv_coord_t w = lv_area_get_width(a) / 2, h = lv_area_get_height(a) / 2;
    lv_coord_t r = LV_MIN(radius, LV_MIN(w, h));
    int32_t cx = -1, cy = -1;
    if (p->x < a->x1 + r)
        cx = a->x1 + r;
    else if (p->x > a->x2 - r)
        cx = a->x2 - r;
    if (p->y < a->y1 + r)
        cy = a->y1 + r;
    else if (p->y > a->y2 - r)
        cy = a->y2 - r;
    if (cx < 0 || cy < 0)
        return true;
    int32_t dx = p->x - cx, dy = p->y - cy;
    return dx * dx + dy * dy <= (int32_t)r * r;
}

bool _lv_area_is_on(const lv_area_t* a1, const lv_area_t* a2) {
    return a1->x1 <= a2->x2 && a1->x2 >= a2->x1 && a1->y1 <= a2->y2 && a1->y2 >= a2->y1;
}

bool _lv_area_is_in(const lv_area_t* ain, const lv_area_t* holder, lv_coord_t radius) {
    (void)radius;
    return ain->x1 >= holder->x1 && ain->y1 >= holder->y1 && ain->x2 <= holder->x2 && ain->y2 <= holder->y2;
}

void lv_area_move(lv_area_t* a, lv_coord_t dx, lv_coord_t dy) {
    a->x1 += dx;
    a->x2 += dx;
    a->y1 += dy;
    a->y2 += dy;
}

int32_t lv_map(int32_t x, int32_t min_in, int32_t max_in, int32_t min_out, int32_t max_out) {
    if (max_in >= min_in && x >= max_in)
        return max_out;
    if (max_in >= min_in && x <= min_in)
        return min_out;
    if (max_in <= min_in && x <= max_in)
        return max_out;
    if (max_in <= min_in && x >= min_in)
        return min_out;
    int64_t delta_in = (int64_t)max_in - min_in;
    int64_t delta_out = (int64_t)max_out - min_out;
    return (int32_t)(((int64_t)x - min_in) * delta_out / delta_in + min_out);
}
