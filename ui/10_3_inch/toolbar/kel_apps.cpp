#include "ui/10_3_inch/toolbar/kel_apps.h"

#include "ui/10_3_inch/toolbar/app_table.h"
#include "data/language/dialog_content.h"
#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/toolbar/kel_app_btn.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/toolbar/kel_toolbar_edit_win.h"
#include "data/lvgl_interface/kas_event.h"
#include "data/lvgl_interface/kel_img.h"
#include "toolkit/lvgl.h"

#include <algorithm>
#include <string>

std::vector<kel_apps*>& apps_windows() {
    static std::vector<kel_apps*> v;
    return v;
}

BodeLauncherEntry& apps_bode_entry() {
    static BodeLauncherEntry entry;
    return entry;
}

kel_apps* kel_apps::new_del_instance(kel_obj* parent) {
    auto& v = apps_windows();
    if (!v.empty()) {
        v.front()->close();
        return nullptr;
    }
    return new kel_apps(parent);
}

kel_apps::kel_apps(kel_obj* parent) : kel_window(parent, 4, "APPS", true, false, false) {
    set_size(610, 440);
    if (obj)
        lv_obj_align(obj, LV_ALIGN_TOP_RIGHT, 0, 48);
    set_outside_close(true);
    set_hidden(true);
    for (int id = 0; id < kAppCount; ++id)
        add_app_btn(id);
    if (apps_bode_entry().open) {
        // The next place of the grid, with the dialog text of the Bode analysis.
        constexpr int kBodeSlot = kAppCount, kBodeTextId = 10;
        const std::string d = std::string(kToolbarPicDir) + "bode/";
        bode_btn = new kel_btn(background, kel_img_set{d + "off.png", d + "off_hold.png", d + "off.png"});
        bode_btn->set_text(get_dialog_content(kBodeTextId).c_str());
        bode_btn->set_label_font_size(12);
        bode_btn->align_label(LV_ALIGN_CENTER, 0, 30);
        bode_btn->set_pos(static_cast<int16_t>((kBodeSlot % 9) * 64 + 10), static_cast<int16_t>((kBodeSlot / 9) * 80 + 10));
        bode_btn->add_event(LV_EVENT_CLICKED, this, &kel_apps::cb_bode);
    }
    set_title("");
    edit_btn = new kel_btn(background);
    edit_btn->set_text(row_text(0));
    // The picture stretched as wide as the caption needs, the caption centred on it.
    const int16_t need = static_cast<int16_t>(edit_btn->get_text_width() + 20);
    edit_btn->update_layout();
    edit_btn->set_img_width(std::max(need, edit_btn->get_width()));
    if (edit_btn->get_label())
        edit_btn->get_label()->center();
    if (edit_btn->obj)
        lv_obj_align(edit_btn->obj, LV_ALIGN_BOTTOM_RIGHT, -20, -20);
    edit_btn->add_event(LV_EVENT_CLICKED, this, &kel_apps::cb_edit);
    set_exclude(5, false);
    set_hidden(false);
    apps_windows().push_back(this);
}

kel_apps::~kel_apps() {
    auto& v = apps_windows();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void kel_apps::on_delete(kas_event_t* e) {
    auto& v = apps_windows();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    kel_window::on_delete(e);
}

void kel_apps::add_app_btn(int id) {
    auto* b = new kel_app_btn(background, id, app_img_off[id]);
    b->add_caption();
    b->set_pos(static_cast<int16_t>((id % 9) * 64 + 10), static_cast<int16_t>((id / 9) * 80 + 10));
    b->add_event(LV_EVENT_CLICKED, this, &kel_apps::cb_app_click);
    if (id == kAreaDrawApp)
        b->follow_area_draw(area_draw_app_on);
    app_btns.push_back(b);
}

void kel_apps::cb_app_click(kas_event_t* e) {
    lv_obj_t* t = kas_event_get_current_target(e);
    for (std::size_t i = 0; i < app_btns.size(); ++i)
        if (app_btns[i]->obj == t) {
            click_toolbar_app(static_cast<int>(i));
            // Area drawing is done on the waveform area the launcher covers: once the tool is
            // armed the launcher goes, after this click has been handled.
            if (static_cast<int>(i) == kAreaDrawApp && area_draw_on())
                lv_async_call(
                    [](void*) {
                        auto& v = apps_windows();
                        if (!v.empty() && area_draw_on())
                            v.front()->close();
                    },
                    nullptr);
            return;
        }
}

void kel_apps::cb_bode(kas_event_t*) {
    if (auto& f = apps_bode_entry().open)
        f();
}

void kel_apps::cb_edit(kas_event_t*) { kel_toolbar_edit_win::new_del_instance(gScreen()); }
