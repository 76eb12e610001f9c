#include "ui/10_3_inch/main_ui/kel_default_set.h"

#include "ui/10_3_inch/main_ui/default_setup.h"
#include "data/lvgl_interface/kas_event.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

#include <algorithm>
#include <cstdio>

namespace {
template <class W>
void forget(std::vector<W*>& v, W* w) {
    auto it = std::find(v.begin(), v.end(), w);
    if (it != v.end())
        v.erase(it);
}

template <class W>
void toggle(std::vector<W*>& v, kel_obj* parent) {
    if (v.empty()) {
        new W(parent);
        return;
    }
    // Closed windows stay listed until their deferred destruction, so a second toggle before
    // then opens nothing.
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        (*it)->close();
}
} // namespace

std::vector<kel_default_set*>& default_set_windows() {
    static std::vector<kel_default_set*> v;
    return v;
}
std::vector<kel_auto_set*>& auto_set_windows() {
    static std::vector<kel_auto_set*> v;
    return v;
}

void default_set_toggle(kel_obj* parent) { toggle(default_set_windows(), parent); }
void auto_set_toggle(kel_obj* parent) { toggle(auto_set_windows(), parent); }

kel_default_set::kel_default_set(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "DEFAULT_SET", true, true, true) {
    set_outside_close(true);
    set_exclude(5, false);
    enable_title_drag();
    default_set_windows().push_back(this);
    set_size(424, 240);
    center();
    line1 = new kel_label(background, 20, row_text(0));
    line2 = new kel_label(background, 20, row_text(1));
    if (line1->obj && line2->obj) {
        lv_obj_align(line1->obj, LV_ALIGN_TOP_MID, 0, 30);
        lv_obj_align(line2->obj, LV_ALIGN_TOP_MID, 0, 60);
    }
    yes_btn = new kel_btn(background);
    yes_btn->set_text(row_text(2));
    no_btn = new kel_btn(background);
    no_btn->set_text(row_text(3));
    factory_btn = new kel_btn(background);
    factory_btn->set_text(row_text(4));
    factory_btn->set_img_width(150);
    if (yes_btn->obj && no_btn->obj && factory_btn->obj) {
        lv_obj_align(yes_btn->obj, LV_ALIGN_BOTTOM_LEFT, 60, -30);
        lv_obj_align(no_btn->obj, LV_ALIGN_BOTTOM_RIGHT, -60, -30);
        lv_obj_align(factory_btn->obj, LV_ALIGN_BOTTOM_MID, 0, -30);
    }
    yes_btn->add_event(LV_EVENT_CLICKED, this, &kel_default_set::cb_yes);
    factory_btn->add_event(LV_EVENT_CLICKED, this, &kel_default_set::cb_yes);
    no_btn->add_event(LV_EVENT_CLICKED, this, &kel_default_set::cb_no);
    const auto& factory = get_default_setup_factory_steps().factory_mode;
    factory_btn->set_hidden(!(factory && factory()));
}

kel_default_set::~kel_default_set() { forget(default_set_windows(), this); }

void kel_default_set::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("FUNCTION");
}

void kel_default_set::cb_yes(kas_event_t* e) {
    std::printf("yes\n");
    const bool factory = factory_btn && kas_event_get_current_target(e) == factory_btn->obj;
    default_setup(factory, true, true);
    close();
}

void kel_default_set::cb_no(kas_event_t*) {
    std::printf("no\n");
    close();
}

kel_auto_set::kel_auto_set(kel_obj* parent) : kel_window(parent, kWindowTitleHeight, "DEFAULT_SET", true, true, true) {
    set_outside_close(true);
    set_exclude(5, false);
    enable_title_drag();
    auto_set_windows().push_back(this);
}

kel_auto_set::~kel_auto_set() { forget(auto_set_windows(), this); }
