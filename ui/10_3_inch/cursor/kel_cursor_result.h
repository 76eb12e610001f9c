#pragma once
// The floating "CURSOR_RES" window that shows the cursor readouts while the cursors are on:
// the YT panel or the XY panel, swapped when the display mode changes. It can dock beside the
// waveform area. At most one is opened; the monitor opens and closes it.
#include <vector>

#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_full_window.h"

class kel_widget;

class kel_cursor_result : public kel_full_window {
public:
    explicit kel_cursor_result(kel_obj* parent);
    ~kel_cursor_result() override;

    // A window on parent when none is open.
    static void open(kel_obj* parent);
    // Closes every open window, the last opened first.
    static void close_all();
    static const std::vector<kel_cursor_result*>& open_windows();

    void rebuild_content();
    void update_size();
    void update_docked_size();
    void on_setting() override;
    void on_help() override;
    void on_dock() override { update_docked_size(); }
    void on_float() override { update_size(); }

    kel_widget* get_panel() { return panel; }
    kel_widget* get_holder() { return holder; }

private:
    void on_mode(kas_event_t*) { mode_change.request(); }
    void change_mode();
    void on_panel_size(kas_event_t*) { update_size(); }
    void forget();

    kel_widget* panel = nullptr;
    kel_widget* holder = nullptr;
    kel_deferred mode_change{this, [this] { change_mode(); }};
};
