#include "ui/10_3_inch/power_analysis/kel_power_analysis_wire_win.h"

#include <algorithm>
#include <string>

#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "data/language/language_keyed_texts.h"
#include "toolkit/lvgl.h"

#define PA_WIRING_PIC(f) "/run/media/mmcblk0p7/oscillograph/picture_suc/power_analysis/wiring_diagram/" f

const pa_wiring_entry kWiringTable[10] = {
    {"Quality", PA_WIRING_PIC("quality.png")},       {"Harmonics", PA_WIRING_PIC("harmonics.png")},
    {"Inrush", PA_WIRING_PIC("inrush.png")},         {"RdsOn", PA_WIRING_PIC("rds_on.png")},
    {"Switching", PA_WIRING_PIC("switching.png")},   {"SlewRate", PA_WIRING_PIC("slew_rate.png")},
    {"SOA", PA_WIRING_PIC("soa.png")},               {"Modulation", PA_WIRING_PIC("modulation.png")},
    {"Ripple", PA_WIRING_PIC("ripple.png")},         {"TurnOnOff", PA_WIRING_PIC("turn_onoff.png")},
};

namespace {
std::vector<kel_power_analysis_wire_win*>& windows() {
    static std::vector<kel_power_analysis_wire_win*> v;
    return v;
}
kel_power_analysis_control& control() { return kel_power_analysis_control::instance(); }
} // namespace

const std::vector<kel_power_analysis_wire_win*>& kel_power_analysis_wire_win::open_windows() { return windows(); }

void kel_power_analysis_wire_win::sync() {
    if (control().get_analysis_wiring_diagram()) {
        if (windows().empty())
            new kel_power_analysis_wire_win(gScreen());
        return;
    }
    auto& v = windows();
    while (!v.empty()) {
        kel_power_analysis_wire_win* w = v.back();
        v.pop_back();
        w->close();
    }
}

kel_power_analysis_wire_win::kel_power_analysis_wire_win(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, nullptr, true, true, false) {
    center();
    enable_title_drag();
    // A touch on the main screen outside it closes it (and so turns its cell off).
    set_outside_close(true);
    set_exclude(4, false);
    windows().push_back(this);
    add_event(LV_EVENT_DELETE, this, &kel_power_analysis_wire_win::on_deleted);

    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    picture = new kel_img(bg, kWiringTable[0].picture);
    const int w = picture->get_width();
    label = new kel_label(bg, 20, "");
    label->set_width(static_cast<int16_t>(w));
    label->set_pos(10, 10);
    if (lv_obj_t* o = label->obj)
        lv_label_set_long_mode(o, LV_LABEL_LONG_WRAP);

    const int type = control().get_analysis_type();
    if (type < 0 || type >= 10) {
        close();
        return;
    }
    const pa_wiring_entry& e = kWiringTable[type];
    const char* title = get_power_analysis_name(e.keyword);
    const char* tip = get_power_analysis_tip(e.keyword);
    if (e.keyword && *e.keyword && e.picture && *e.picture) {
        set_title(title ? title : e.keyword);
        label->set_text(tip ? tip : "");
        picture->set_src(e.picture);
        picture_path = e.picture;
    }
    label->update_layout();
    picture->set_pos(label->get_x(), static_cast<int16_t>(label->get_y2() + 10));
    picture->update_layout();
    set_size(static_cast<int16_t>(std::max<int>(w, picture->get_width()) + 20),
             static_cast<int16_t>(picture->get_y2() + 50));
    center();
}

kel_power_analysis_wire_win::~kel_power_analysis_wire_win() {
    auto& v = windows();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// However the window goes (its close button, the sync, another window's exclusion), the cell
// turns off, so the pages' wiring state follows.
void kel_power_analysis_wire_win::on_deleted(kas_event_t*) {
    auto& v = windows();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    kel_power_analysis_control& c = control();
    if (c.has_model() && c.get_analysis_wiring_diagram())
        c.set_analysis_wiring_diagram(false, true);
}
