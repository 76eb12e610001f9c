#include "ui/10_3_inch/area_histogram/kel_area_overlays.h"

#include <algorithm>
#include <vector>

#include "core/area_zoom/kel_area_histo_control.h"
#include "ui/10_3_inch/area_histogram/kel_area_histo_view.h"
#include "ui/10_3_inch/area_histogram/kel_area_zoom_view.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"
#include "widgets/kel_even_label.h"
#include "toolkit/lvgl.h"

namespace {
std::vector<kel_area_overlays*>& keepers() {
    static std::vector<kel_area_overlays*> v;
    return v;
}
kel_obj* content_of(kel_main_dock_win* w) { return w->background ? static_cast<kel_obj*>(w->background) : w; }
} // namespace

kel_area_overlays* kel_area_overlays::of(kel_main_dock_win* w) {
    for (kel_area_overlays* k : keepers())
        if (k->win == w && k->obj)
            return k;
    return nullptr;
}

kel_area_overlays::kel_area_overlays(kel_main_dock_win* w) : kel_widget(content_of(w)), win(w) {
    set_hidden(true);
    keepers().push_back(this);
    kel_area_histo_control::instance().bind(this, kel_area_histo_control::kBindIsOn);
    add_event(get_event_update(), this, &kel_area_overlays::on_update);
    kel_area_zoom_view::get_instance(content_of(w));
    refresh();
}

kel_area_overlays::~kel_area_overlays() {
    auto& v = keepers();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void kel_area_overlays::refresh() {
    if (kel_area_histo_control::instance().get_is_on()) {
        kel_area_histo_view* v = kel_area_histo_view::get_instance(content_of(win));
        // Under the lower of the two label rows: the time labels on the view's foot, where the
        // bars stand, and the level labels that the region's right part reaches.
        kel_obj* lower = win->x_labels;
        if (win->y_labels && win->y_labels->obj &&
            (!lower || !lower->obj || lv_obj_get_index(win->y_labels->obj) < lv_obj_get_index(lower->obj)))
            lower = win->y_labels;
        v->lay_under(lower);
        layout();
        return;
    }
    // Copy: a closed view leaves the list at its destruction.
    const std::vector<kel_area_histo_view*> open = kel_area_histo_view::open_views();
    for (kel_area_histo_view* v : open)
        v->close();
}

void kel_area_overlays::layout() {
    const int16_t* r = win->overlay_rect;
    if (r[2] <= 0 || r[3] <= 0)
        return;
    for (kel_area_histo_view* v : kel_area_histo_view::open_views())
        if (v->obj)
            v->set_wave_rect(r[0], r[1], r[2], r[3]);
    for (kel_area_zoom_view* v : kel_area_zoom_view::open_views())
        if (v->obj)
            v->set_wave_rect(r[0], r[1], r[2], r[3]);
}
