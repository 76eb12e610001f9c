#include "ui/10_3_inch/area_histogram/kel_histo_result.h"

#include <algorithm>
#include <string>

#include "usr_lib/Assistant.h"
#include "core/vertical/YControl.h"
#include "core/area_zoom/kel_area_histo_control.h"
#include "ui/10_3_inch/area_histogram/kel_area_histo_set.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {
const char* const kRowLabels[kel_histo_result::kRows] = {"Sample", "Peaks",  "Max",       "Min",  "PK_PK",
                                                          "Mean",   "Median", "Mode", "Bin Width", "Sigma"};
std::vector<kel_histo_result*>& windows() {
    static std::vector<kel_histo_result*> v;
    return v;
}

std::string value_text(double v, int unit, int decimals, int sig, bool trim) {
    Assistant a;
    a.set_value(v, static_cast<short>(unit), MULTIPLE_UNITY);
    char text[20];
    if (!a.LogicValueToStr(text, sizeof text, decimals, sig, trim))
        return "--";
    return text;
}
} // namespace

const std::vector<kel_histo_result*>& kel_histo_result::open_windows() { return windows(); }

void kel_histo_result::open(kel_obj* parent) {
    auto& v = windows();
    v.erase(std::remove_if(v.begin(), v.end(), [](kel_histo_result* w) { return !w->obj; }), v.end());
    if (v.empty()) {
        new kel_histo_result(parent);
        // Switched on from the settings window: that window stays in front, so the statistics
        // do not lie over its close button and controls.
        for (kel_area_histo_set* s : kel_area_histo_set::open_windows())
            if (s && s->obj)
                s->move_foreground();
    }
}

void kel_histo_result::close_all() {
    while (!windows().empty()) {
        kel_histo_result* w = windows().back();
        w->forget();
        w->close();
    }
}

kel_histo_result::kel_histo_result(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "HISTO_RES", true, false, false) {
    windows().push_back(this);
    enable_title_drag();
    add_setting_btn();
    set_size(190, 288);
    if (obj)
        lv_obj_align(obj, LV_ALIGN_TOP_RIGHT, -60, 140);
    kel_area_histo_control::instance().bind(this, kel_area_histo_control::kBindDrawCount);
    add_event(get_event_update(), this, &kel_histo_result::on_update);
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    for (int i = 0; i < kRows; ++i) {
        captions[i] = new kel_label(bg, 12, kRowLabels[i]);
        captions[i]->set_pos(10, (int16_t)(10 + 24 * i));
        values[i] = new kel_label(bg, 12, "00");
        values[i]->set_pos(100, (int16_t)(10 + 24 * i));
    }
    refresh();
}

kel_histo_result::~kel_histo_result() { forget(); }

void kel_histo_result::forget() {
    auto& v = windows();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void kel_histo_result::refresh() {
    kel_area_histo_control& c = kel_area_histo_control::instance();
    const std::optional<histo_statistics> r = c.get_statistics();
    if (!r)
        return;
    values[0]->set_text((value_text((double)r->sample, UNIT_NONE, 1, -1, true) + " hits").c_str());
    values[1]->set_text((value_text((double)r->peaks, UNIT_NONE, 1, -1, true) + " hits").c_str());
    int unit = 1;
    if (c.get_type() == 1) {
        YControl* y = get_y_controller();
        unit = y ? y->get_unit(c.get_ch_id(), false) : 0;
    }
    const double rows[8] = {r->max, r->min, r->pk_pk, r->mean, r->median, r->mode, r->bin_width, r->sigma};
    for (int i = 0; i < 8; ++i)
        values[i + 2]->set_text(r->sample ? value_text(rows[i], unit, 3, 6, false).c_str() : "--");
}

void kel_histo_result::on_setting() { kel_area_histo_set::toggle(gScreen()); }

void kel_histo_result::on_help() {
    if (const auto& open_help = get_help_services().open_help)
        open_help("HISTOGRAM");
}
