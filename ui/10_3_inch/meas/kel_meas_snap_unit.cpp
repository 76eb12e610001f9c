#include "ui/10_3_inch/meas/kel_meas_snap_unit.h"

#include "usr_lib/Assistant.h"
#include "core/vertical/YControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_label.h"
#include "core/measure/kel_meas_control.h"
#include "data/language/language_keyed_texts.h"
#include "toolkit/lvgl.h"
#include "meas_lib/meas_lib.h"
#include "ui/10_3_inch/meas/meas_source_names.h"
#include "data/language/utility_basic_control.h"

namespace {
constexpr uint16_t kFont = 13;
constexpr int16_t kLabelWidth = 82;
constexpr int16_t kValueX = 86;
constexpr std::uint8_t kSnapSources = 8;

kel_meas_control& meas() { return kel_meas_control::instance(); }

kel_label* scrolling_label(kel_obj* parent, int16_t x, const char* text) {
    auto* l = new kel_label(parent, kFont, text);
    if (l->obj) {
        l->set_width(kLabelWidth);
        lv_label_set_long_mode(l->obj, LV_LABEL_LONG_SCROLL_CIRCULAR);
        lv_obj_align(l->obj, LV_ALIGN_LEFT_MID, x, 0);
    }
    return l;
}
} // namespace

kel_meas_snap_unit::kel_meas_snap_unit(kel_obj* parent, std::uint8_t i)
    : kel_widget(parent), item(i), value_step(std::make_unique<kel_deferred>(this, [this] { refresh_value(); })) {
    if (!obj)
        return;
    kel_obj::set_size(kWidth, kHeight);
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    const uint32_t upd = get_event_update();
    src_watch = new kel_label(this, 12, "");
    src_watch->set_hidden(true);
    if (meas().model())
        meas().bind_snap_src(src_watch);
    src_watch->add_event(upd, this, &kel_meas_snap_unit::cb_source);

    name_label = scrolling_label(this, 0, "");
    if (name_label->obj)
        lv_obj_set_style_text_align(name_label->obj, LV_TEXT_ALIGN_RIGHT, 0);
    reload_name();
    recolour();
    if (YControl* y = get_y_controller())
        for (int ch = 0; ch < kSnapSources; ++ch)
            if (YModel* m = y->get_model(ch))
                m->bind_colour(name_label);
    name_label->add_event(upd, this, &kel_meas_snap_unit::cb_colour);

    value_label = scrolling_label(this, kValueX, "---");
    if (meas().model())
        meas().bind_disp_count(value_label);
    value_label->add_event(upd, this, &kel_meas_snap_unit::cb_value);

    utility_basic_control::instance().bind_language(this);
    add_event(upd, this, &kel_meas_snap_unit::cb_language);
}

kel_meas_snap_unit::~kel_meas_snap_unit() = default;

void kel_meas_snap_unit::cb_language(kas_event_t*) { reload_name(); }
void kel_meas_snap_unit::cb_colour(kas_event_t*) { recolour(); }
void kel_meas_snap_unit::cb_value(kas_event_t*) { value_step->request(); }

void kel_meas_snap_unit::cb_source(kas_event_t*) {
    recolour();
    value_step->request();
}

void kel_meas_snap_unit::reload_name() {
    name_label->set_text(get_measure_name(item < MEAS_ITEM_COUNT ? meas_item_table[item].name : ""));
}

void kel_meas_snap_unit::recolour() {
    const std::uint8_t src = meas().model() ? meas().get_snap_src() : 0;
    name_colour = meas_source_colour(src);
    name_label->set_text_color(0xFF000000u | name_colour);
}

std::string kel_meas_snap_unit::value_text(std::uint8_t i, float value, const std::string& unit) {
    const bool count = i < MEAS_ITEM_COUNT && (meas_item_table[i].flags & MEAS_ITEM_COUNT_VALUE) != 0;
    return value_text_with_unit(static_cast<double>(value), unit, 4, 5, count);
}

void kel_meas_snap_unit::refresh_value() {
    if (meas().model())
        show_value(meas().get_snapshot_list());
}

void kel_meas_snap_unit::show_value(const std::vector<MeasSnapshotEntry>& list) {
    value_shown = "---";
    for (const MeasSnapshotEntry& e : list) {
        if (e.item != item)
            continue;
        if (e.valid)
            value_shown = value_text(item, e.value, meas().get_item_unit_text(item, meas().get_snap_src()));
        break;
    }
    value_label->set_text(value_shown.c_str());
}
