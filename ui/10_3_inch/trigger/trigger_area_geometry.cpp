#include "ui/10_3_inch/trigger/trigger_area_geometry.h"

#include "core/trigger/TriggerControl.h"

std::function<bool(int* width, int* height)>& trigger_area_display() {
    static std::function<bool(int*, int*)> f = trigger_main_window_area_size;
    return f;
}

namespace {
bool display_size(TriggerAreaScreen* s) {
    auto& f = trigger_area_display();
    int w = 0, h = 0;
    if (!f || !f(&w, &h) || w < 1 || h < 1)
        return false;
    s->width = w;
    s->height = h;
    return true;
}
} // namespace

bool trigger_area_from_pixels(int area, const TriggerAreaScreen& pixels, TriggerAreaInfo* out) {
    TriggerControl* t = get_trigger_controller();
    TriggerAreaScreen s = pixels;
    if (!t || !out || !display_size(&s))
        return false;
    return t->screen_to_trigger_area(s, out, t->get_area_trg_src(area), false);
}

bool trigger_area_from_rect(int area, int x_left, int y_top, int x_right, int y_bottom, TriggerAreaInfo* out) {
    TriggerAreaScreen s;
    s.x0 = x_left - kAreaLeftInset;
    s.y0 = y_top;
    s.x1 = x_right - kAreaLeftInset;
    s.y1 = y_bottom;
    return trigger_area_from_pixels(area, s, out);
}

bool trigger_area_to_pixels(int area, const TriggerAreaInfo& b, TriggerAreaScreen* out) {
    TriggerControl* t = get_trigger_controller();
    if (!t || !out || !display_size(out))
        return false;
    return t->trigger_area_to_screen(out, t->get_area_trg_src(area), false, b.t_x0, b.v_y0, b.t_x1, b.v_y1);
}
