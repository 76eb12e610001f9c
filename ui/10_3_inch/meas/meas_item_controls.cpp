#include "ui/10_3_inch/meas/meas_item_controls.h"

#include "core/measure/kel_meas_control.h"
#include "ui/10_3_inch/meas/kel_meas_set_item_rms_unit.h"
#include "widgets/kel_window.h"

namespace {

constexpr meas_u8_cell_ops kRmsUnit{&kel_meas_control::get_rms_unit, &kel_meas_control::set_rms_unit,
                                    &kel_meas_control::bind_rms_unit};
constexpr meas_u8_cell_ops kBurstLevel{&kel_meas_control::get_burst_free_level,
                                       &kel_meas_control::set_burst_free_level,
                                       &kel_meas_control::bind_burst_free_level};
constexpr meas_u8_cell_ops kClkEdge{&kel_meas_control::get_setup_hold_clk_edge,
                                    &kel_meas_control::set_setup_hold_clk_edge,
                                    &kel_meas_control::bind_setup_hold_clk_edge};
constexpr meas_u8_cell_ops kDataEdge{&kel_meas_control::get_setup_hold_data_edge,
                                     &kel_meas_control::set_setup_hold_data_edge,
                                     &kel_meas_control::bind_setup_hold_data_edge};
constexpr meas_real_cell_ops kDbRef{&kel_meas_control::get_rms_db_ref_val, &kel_meas_control::set_rms_db_ref_val,
                                    &kel_meas_control::bind_rms_db_ref_val};
constexpr meas_real_cell_ops kBurstTime{&kel_meas_control::get_burst_free_time,
                                        &kel_meas_control::set_burst_free_time,
                                        &kel_meas_control::bind_burst_free_time};

// dB reference: 10^3 .. 10^-3, bare SI prefix, plain-number keyboard 0.001 .. 1000.
const meas_spin_look kDbRefLook{3, -3, 14, {7, nullptr, 1, 1000, 0.001}};
// Idle time: 10^2 .. 10^-12 s, time units, time keyboard 1e-10 .. 100 s.
const meas_spin_look kBurstTimeLook{2, -12, 2, {0, nullptr, 0.001, 100, 1e-10}};

} // namespace

void place_below(kel_obj* above, kel_obj* below, int16_t gap) {
    if (!above || !below)
        return;
    above->update_layout();
    below->set_pos(above->get_x(), static_cast<int16_t>(above->get_y() + above->get_height() + gap));
}

kel_meas_cell_check_box* make_meas_check_box(kel_window* w, kel_obj* parent, int entry, const meas_u8_cell_ops& ops) {
    const int n = w->fill_options(entry);
    auto* box = new kel_meas_cell_check_box(parent, w->row_text(entry), n, w->option_texts, ops);
    box->refresh();
    return box;
}

kel_meas_cell_spinbox* make_db_ref_box(kel_window* w, kel_obj* parent) {
    return new kel_meas_cell_spinbox(parent, w->row_text(kEntryDbRef), kDbRefLook, kDbRef);
}

kel_meas_cell_check_box* make_rms_unit_box(kel_window* w, kel_obj* parent, kel_meas_cell_spinbox** db_ref_box) {
    auto* box = make_meas_check_box(w, parent, kEntryRmsUnit, kRmsUnit);
    box->choice_hook = [](int choice) {
        if (choice != kRmsUnitDbm)
            return false;
        kel_meas_set_item_rms_unit::new_instance();
        return true;
    };
    box->refresh_hook = [box, db_ref_box] {
        if (db_ref_box && *db_ref_box)
            (*db_ref_box)->set_disabled(box->stored() != kRmsUnitDb);
    };
    return box;
}

kel_meas_cell_spinbox* make_burst_time_box(kel_window* w, kel_obj* parent) {
    return new kel_meas_cell_spinbox(parent, w->row_text(kEntryBurstTime), kBurstTimeLook, kBurstTime);
}

kel_meas_cell_check_box* make_burst_level_box(kel_window* w, kel_obj* parent) {
    auto* b = make_meas_check_box(w, parent, kEntryBurstLevel, kBurstLevel);
    b->set_button_width(kItemCheckWidth);
    return b;
}

kel_meas_cell_check_box* make_clk_edge_box(kel_window* w, kel_obj* parent) {
    auto* b = make_meas_check_box(w, parent, kEntryClkEdge, kClkEdge);
    b->set_button_width(kItemCheckWidth);
    return b;
}

kel_meas_cell_check_box* make_data_edge_box(kel_window* w, kel_obj* parent) {
    auto* b = make_meas_check_box(w, parent, kEntryDataEdge, kDataEdge);
    b->set_button_width(kItemCheckWidth);
    return b;
}
