#include "ui/10_3_inch/meas/kel_meas_set_item.h"

#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/meas/meas_item_controls.h"
#include "ui/10_3_inch/meas/meas_window_help.h"

namespace {

kel_meas_set_item* g_item_window = nullptr;

constexpr int16_t kWidth = 420;
constexpr int16_t kHeight = 160;
constexpr int16_t kMargin = 10;
constexpr std::uint8_t kExcludeLevel = 5;

} // namespace

kel_meas_set_item* kel_meas_set_item::get_instance() { return g_item_window; }

void kel_meas_set_item::new_del_instance(kel_obj* parent, std::uint8_t page_kind) {
    if (g_item_window) {
        kel_meas_set_item* w = g_item_window;
        g_item_window = nullptr;
        w->close();
        return;
    }
    g_item_window = new kel_meas_set_item(parent, page_kind);
}

kel_meas_set_item::kel_meas_set_item(kel_obj* parent, std::uint8_t kind)
    : kel_window(parent, kWindowTitleHeight, "MEAS_ADVAN_SET", true, true, true), page_kind(kind) {
    enable_title_drag();
    set_size(kWidth, kHeight);
    center();
    set_outside_close(true);
    set_exclude(kExcludeLevel, true);
    switch (page_kind) {
    case kPageRms: build_rms_page(); break;
    case kPageBurst: build_burst_page(); break;
    case kPageSetupHold: build_setup_hold_page(); break;
    default: break; // an empty window with its title bar
    }
}

kel_meas_set_item::~kel_meas_set_item() {
    if (g_item_window == this)
        g_item_window = nullptr;
}

void kel_meas_set_item::on_delete(kas_event_t* e) {
    if (g_item_window == this)
        g_item_window = nullptr;
    kel_window::on_delete(e);
}

void kel_meas_set_item::on_help() { open_meas_help(kMeasHelpCatalog); }

void kel_meas_set_item::build_rms_page() {
    set_title(row_text(kEntryRmsHeading));
    rms_unit_box = make_rms_unit_box(this, background, &rms_db_ref_box);
    rms_unit_box->set_pos(kMargin, kMargin);
    rms_db_ref_box = make_db_ref_box(this, background);
    place_below(rms_unit_box, rms_db_ref_box);
    rms_unit_box->refresh();
}

void kel_meas_set_item::build_burst_page() {
    set_title(row_text(kEntryBurstHeading));
    burst_time_box = make_burst_time_box(this, background);
    burst_time_box->set_pos(kMargin, kMargin);
    burst_level_box = make_burst_level_box(this, background);
    place_below(burst_time_box, burst_level_box);
}

void kel_meas_set_item::build_setup_hold_page() {
    set_title(row_text(kEntrySetupHoldHeading));
    clk_edge_box = make_clk_edge_box(this, background);
    clk_edge_box->set_pos(kMargin, kMargin);
    data_edge_box = make_data_edge_box(this, background);
    place_below(clk_edge_box, data_edge_box);
}
