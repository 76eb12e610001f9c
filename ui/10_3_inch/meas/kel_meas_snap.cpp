#include "ui/10_3_inch/meas/kel_meas_snap.h"

#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_drop_btn_title.h"
#include "core/measure/kel_meas_control.h"
#include "ui/10_3_inch/meas/meas_dock_area.h"
#include "ui/10_3_inch/meas/kel_meas_snap_unit.h"
#include "toolkit/lvgl.h"
#include "data/language/utility_basic_control.h"

namespace {
kel_meas_snap* g_snap = nullptr;
constexpr int16_t kTitleHeight = 36;
constexpr int16_t kOffsetY = -92;
constexpr int16_t kSourceX = 200;
constexpr int16_t kCellX = 4;
constexpr uint16_t kSourceWidth = 120;

kel_meas_control& meas() { return kel_meas_control::instance(); }
} // namespace

kel_meas_snap* kel_meas_snap::get_instance() { return g_snap; }

kel_meas_snap* kel_meas_snap::sync_window(kel_obj* parent) {
    const bool on = meas().model() && meas().get_snap_is_on();
    if (on && !g_snap) {
        g_snap = new kel_meas_snap(parent);
    } else if (!on && g_snap) {
        kel_meas_snap* w = g_snap;
        g_snap = nullptr;
        w->close();
    }
    return g_snap;
}

kel_meas_snap::kel_meas_snap(kel_obj* parent) : kel_window(parent, kTitleHeight, "MEAS_SNAPSHOT", true, true, false) {
    if (!obj)
        return;
    set_size(kWidth, kHeight);
    lv_obj_align(obj, LV_ALIGN_BOTTOM_MID, 0, kOffsetY);
    meas_dock_area_set_height(kDockHeight);
    const int n = fill_options(0);
    kel_obj* bar = get_title_bar();
    source_box = new kel_drop_btn_title(bar ? bar : this, row_text(0), n, option_texts, 0, kSourceWidth, 0);
    if (source_box->obj)
        lv_obj_align(source_box->obj, LV_ALIGN_LEFT_MID, kSourceX, 0);
    source_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_meas_snap::cb_source_changed);
    source_box->add_event(get_event_update(), this, &kel_meas_snap::cb_source_update);
    if (meas().model()) {
        meas().bind_snap_src(source_box);
        source_box->set_selected(meas().get_snap_src());
    }
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : static_cast<kel_obj*>(this);
    for (int i = 0; i < MEAS_SNAPSHOT_COUNT; ++i) {
        auto* c = new kel_meas_snap_unit(bg, static_cast<std::uint8_t>(i));
        c->set_pos(static_cast<int16_t>(kCellX + kel_meas_snap_unit::kWidth * (i % kColumns)),
                   static_cast<int16_t>(kel_meas_snap_unit::kHeight * (i / kColumns)));
        cells[i] = c;
    }
    utility_basic_control::instance().bind_language(this);
    add_event(get_event_update(), this, &kel_meas_snap::cb_language);
    move_background();
}

kel_meas_snap::~kel_meas_snap() {
    if (g_snap == this)
        g_snap = nullptr;
    meas_dock_area_release("~kel_meas_snap");
}

void kel_meas_snap::on_delete(kas_event_t* e) {
    if (g_snap == this)
        g_snap = nullptr;
    if (meas().model())
        meas().set_snap_is_on(false, true);
    kel_window::on_delete(e);
}

// The close button closes only the snapshot: the result area it stood in for comes back.
void kel_meas_snap::on_close() {
    if (meas().model())
        meas().close_snapshot(true);
}

void kel_meas_snap::cb_source_changed(kas_event_t*) {
    const int i = source_box->get_selected();
    if (i >= 0 && meas().model())
        meas().set_snap_src(static_cast<std::uint8_t>(i), true);
}

void kel_meas_snap::cb_source_update(kas_event_t*) {
    if (meas().model())
        source_box->set_selected(meas().get_snap_src());
    source_box->refresh_fit();
}

void kel_meas_snap::update_language() {
    kel_window::update_language();
    if (source_box)
        source_box->set_text(row_text(0));
}

void kel_meas_snap::cb_language(kas_event_t*) { update_language(); }
