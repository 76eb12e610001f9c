#include "ui/10_3_inch/horiz/kel_analyze.h"

#include "ui/10_3_inch/toolbar/app_table.h"
#include "ui/10_3_inch/toolbar/kel_app_btn.h"
#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_keyboard.h"
#include "data/lvgl_interface/kas_event.h"
#include "data/lvgl_interface/kel_img.h"
#include "toolkit/lvgl.h"

#include <algorithm>
#include <string>

std::vector<kel_analyze*>& analyze_windows() {
    static std::vector<kel_analyze*> v;
    return v;
}

TimingAnalyzeEntry& analyze_timing_entry() {
    static TimingAnalyzeEntry entry;
    return entry;
}

kel_analyze* kel_analyze::new_del_instance(kel_obj* parent) {
    auto& v = analyze_windows();
    if (!v.empty()) {
        v.front()->close();
        return nullptr;
    }
    return new kel_analyze(parent);
}

kel_analyze::kel_analyze(kel_obj* parent) : kel_window(parent, kWindowTitleHeight, "ANALYZE", true, true, false) {
    set_size(600, 144);
    set_exclude(5, false);
    center();
    set_outside_close(true);
    analyze_windows().push_back(this);
    for (int id : kAnalyzeApps)
        add_app_btn(id);
    if (analyze_timing_entry().open) {
        const std::string keys = kKeyPictureDir;
        timing_btn = new kel_btn(background, kel_img_set{keys + "btn_off.png", keys + "btn_hold.png", keys + "btn_hov.png"});
        timing_btn->set_img_width(90);
        timing_btn->set_text(row_text(0));
        timing_btn->add_event(LV_EVENT_CLICKED, this, &kel_analyze::cb_timing);
        if (timing_btn->obj)
            lv_obj_align(timing_btn->obj, LV_ALIGN_LEFT_MID, next_x, 0);
        next_x = static_cast<int16_t>(next_x + 100);
    }
    if (!app_btns.empty()) {
        kel_app_btn* first = app_btns.front();
        kel_img* last = timing_btn ? static_cast<kel_img*>(timing_btn) : app_btns.back();
        last->update_layout();
        first->update_layout();
        set_size(static_cast<int16_t>(last->get_x() + last->get_width() + 2 * margin - first->get_x()), height);
    }
}

kel_analyze::~kel_analyze() {
    auto& v = analyze_windows();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void kel_analyze::on_delete(kas_event_t* e) {
    auto& v = analyze_windows();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    kel_window::on_delete(e);
}

void kel_analyze::add_app_btn(int id) {
    auto* b = new kel_app_btn(background, id, app_img_off[id]);
    b->add_caption();
    app_btns.push_back(b);
    b->add_event(LV_EVENT_CLICKED, this, &kel_analyze::cb_app_btn);
    if (b->obj)
        lv_obj_align(b->obj, LV_ALIGN_LEFT_MID, next_x, 0);
    next_x = static_cast<int16_t>(next_x + 100);
}

void kel_analyze::cb_timing(kas_event_t*) {
    if (auto& f = analyze_timing_entry().open)
        f();
}

void kel_analyze::cb_app_btn(kas_event_t* e) {
    lv_obj_t* t = kas_event_get_current_target(e);
    for (kel_app_btn* b : app_btns)
        if (b->obj == t) {
            click_toolbar_app(b->app_id);
            return;
        }
}
