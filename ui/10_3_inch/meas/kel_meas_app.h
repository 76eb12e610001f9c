#pragma once
// The measurement menu "MEAS_APP": a column of eight picture buttons that opens the counter, the
// voltmeter, the add window and the advanced settings, switches the snapshot, the result area
// and the statistics, and clears every result. One window at most, toggled by new_del_instance.
#include "widgets/kel_window.h"

class kel_btn;

class kel_meas_app : public kel_window {
public:
    static constexpr int kButtons = 8;
    enum : int { kCounter = 0, kDvm, kSnap, kMeas, kStati, kAdd, kClear, kSet };

    static void new_del_instance(kel_obj* parent);
    static kel_meas_app* get_instance();
    // Every counter and voltmeter readout off, then no displayed item.
    static void close_all_results();

    explicit kel_meas_app(kel_obj* parent);
    ~kel_meas_app() override;
    void on_help() override;
    void on_delete(kas_event_t* e) override;

    kel_btn* buttons[kButtons] = {};

private:
    void build();
    void cb_counter(kas_event_t* e);
    void cb_dvm(kas_event_t* e);
    void cb_snap(kas_event_t* e);
    void cb_meas(kas_event_t* e);
    void cb_stati(kas_event_t* e);
    void cb_add(kas_event_t* e);
    void cb_clear(kas_event_t* e);
    void cb_set(kas_event_t* e);
    void refresh_snap(kas_event_t* e);
    void refresh_meas(kas_event_t* e);
    void refresh_stati(kas_event_t* e);
};
