#pragma once
// The per-item settings window of one family of measurements: the RMS unit and dB reference
// (page 0), the burst idle time and level (page 1), the setup/hold clock and data edges (page 2).
// Every control shows and sets a cell of the measurement control; choosing dBm asks first
// (kel_meas_set_item_rms_unit). One window at most, toggled by new_del_instance.
#include <cstdint>

#include "widgets/kel_window.h"

class kel_meas_cell_check_box;
class kel_meas_cell_spinbox;

class kel_meas_set_item : public kel_window {
public:
    enum : std::uint8_t { kPageRms = 0, kPageBurst = 1, kPageSetupHold = 2 };

    // No window open: opens one for page_kind. One open (any page): closes it, opens nothing.
    static void new_del_instance(kel_obj* parent, std::uint8_t page_kind);
    // The open window, or null.
    static kel_meas_set_item* get_instance();

    kel_meas_set_item(kel_obj* parent, std::uint8_t page_kind);
    ~kel_meas_set_item() override;
    void on_help() override;
    void on_delete(kas_event_t* e) override;

    std::uint8_t page_kind = 0;
    kel_meas_cell_check_box* rms_unit_box = nullptr;
    kel_meas_cell_spinbox* rms_db_ref_box = nullptr;
    kel_meas_cell_spinbox* burst_time_box = nullptr;
    kel_meas_cell_check_box* burst_level_box = nullptr;
    kel_meas_cell_check_box* clk_edge_box = nullptr;
    kel_meas_cell_check_box* data_edge_box = nullptr;

private:
    void build_rms_page();
    void build_burst_page();
    void build_setup_hold_page();
};
