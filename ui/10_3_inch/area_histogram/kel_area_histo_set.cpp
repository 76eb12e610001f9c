#include "ui/10_3_inch/area_histogram/kel_area_histo_set.h"

#include <algorithm>

#include "core/area_zoom/kel_area_histo_control.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "ui/10_3_inch/area_histogram/kel_histo_bodder.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_switch.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {
std::vector<kel_area_histo_set*>& windows() {
    static std::vector<kel_area_histo_set*> v;
    return v;
}
kel_area_histo_control& histo() { return kel_area_histo_control::instance(); }
constexpr int16_t kWidth = 588, kHeight = 330, kBelow = 20;
int16_t below(kel_obj* o) {
    o->update_layout();
    return (int16_t)(o->get_y2() + kBelow);
}
} // namespace

const std::vector<kel_area_histo_set*>& kel_area_histo_set::open_windows() { return windows(); }

void kel_area_histo_set::toggle(kel_obj* parent) {
    auto& v = windows();
    v.erase(std::remove_if(v.begin(), v.end(), [](kel_area_histo_set* w) { return !w->obj; }), v.end());
    if (!v.empty()) {
        kel_area_histo_set* w = v.front();
        w->forget();
        w->close();
        return;
    }
    new kel_area_histo_set(parent);
}

kel_area_histo_set::kel_area_histo_set(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "HISTO_SET", true, true, true) {
    windows().push_back(this);
    set_size(kWidth, kHeight);
    enable_title_drag();
    set_exclude(5, false);
    set_outside_close(true);
    set_pos(218, 128);
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    const int16_t half = kWidth / 2;
    using C = kel_area_histo_control;

    on_off = new kel_switch(bg, row_text(0), 1);
    on_off->set_pos(10, 10);
    on_off->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_area_histo_set::on_on_off);
    histo().bind(on_off, C::kBindIsOn);

    int n = fill_options(1);
    type = new kel_one_check_box(bg, row_text(1), n, option_texts, 0, 0);
    type->set_btn_width(92);
    on_off->update_layout();
    type->set_pos(half, on_off->get_y());
    type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_area_histo_set::on_type);
    histo().bind(type, C::kBindType);

    statistics = new kel_switch(bg, row_text(2), 1);
    statistics->set_pos(half, below(on_off));
    statistics->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_area_histo_set::on_statistics);
    histo().bind(statistics, C::kBindStatistics);

    n = fill_options(3);
    source = new kel_drop_btn_title(bg, row_text(3), n, option_texts, 0, 120, 0);
    source->set_pos(10, below(on_off));
    source->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_area_histo_set::on_source);
    histo().bind(source, C::kBindChId);

    edges[kel_histo_bodder::kLeft] = new kel_histo_bodder(bg, row_text(4), kel_histo_bodder::kLeft);
    edges[kel_histo_bodder::kLeft]->set_pos(10, below(source));
    edges[kel_histo_bodder::kRight] = new kel_histo_bodder(bg, row_text(5), kel_histo_bodder::kRight);
    edges[kel_histo_bodder::kRight]->set_pos(10, below(edges[kel_histo_bodder::kLeft]));
    edges[kel_histo_bodder::kTop] = new kel_histo_bodder(bg, row_text(6), kel_histo_bodder::kTop);
    edges[kel_histo_bodder::kTop]->set_pos(half, edges[kel_histo_bodder::kLeft]->get_y());
    edges[kel_histo_bodder::kBottom] = new kel_histo_bodder(bg, row_text(7), kel_histo_bodder::kBottom);
    edges[kel_histo_bodder::kBottom]->set_pos(half, edges[kel_histo_bodder::kRight]->get_y());

    const int16_t buttons_y = below(edges[kel_histo_bodder::kBottom]);
    clear_btn = new kel_btn(bg);
    clear_btn->set_img_width(120);  // one picture 120 wide, not the default one repeated
    clear_btn->set_text(row_text(8));
    clear_btn->set_pos((int16_t)(half + 100), buttons_y);
    clear_btn->add_event(LV_EVENT_CLICKED, this, &kel_area_histo_set::on_clear);
    default_btn = new kel_btn(bg);
    default_btn->set_img_width(120);
    default_btn->set_text(row_text(9));
    default_btn->set_pos(110, buttons_y);
    default_btn->add_event(LV_EVENT_CLICKED, this, &kel_area_histo_set::on_default);

    for (kel_obj* o : {static_cast<kel_obj*>(on_off), static_cast<kel_obj*>(type), static_cast<kel_obj*>(statistics),
                       static_cast<kel_obj*>(source)})
        o->add_event(get_event_update(), this, &kel_area_histo_set::refresh_all);
    refresh_all(nullptr);
}

kel_area_histo_set::~kel_area_histo_set() { forget(); }

void kel_area_histo_set::forget() {
    auto& v = windows();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void kel_area_histo_set::refresh_all(kas_event_t*) {
    kel_area_histo_control& c = histo();
    on_off->set_checked(c.get_is_on() != 0);
    type->set_selected(c.get_type());
    statistics->set_checked(c.get_is_statistics() != 0);
    if (c.get_ch_id() < source->get_count())
        source->set_selected(c.get_ch_id());
}

void kel_area_histo_set::on_on_off(kas_event_t*) { histo().set_is_on(on_off->is_checked() ? 1 : 0, true); }
void kel_area_histo_set::on_type(kas_event_t*) { histo().set_type((std::uint8_t)type->get_selected(), true); }
void kel_area_histo_set::on_statistics(kas_event_t*) {
    histo().set_is_statistics(statistics->is_checked() ? 1 : 0, true);
}
void kel_area_histo_set::on_source(kas_event_t*) { histo().set_ch_id((std::uint8_t)source->get_selected(), true); }
void kel_area_histo_set::on_clear(kas_event_t*) { histo().clear_data(); }
void kel_area_histo_set::on_default(kas_event_t*) { histo().default_win(); }

void kel_area_histo_set::on_help() {
    if (const auto& open_help = get_help_services().open_help)
        open_help("HISTOGRAM");
}
