#pragma once
// The "CURSOR_SET" window: cursors on/off, track or independent movement, the X mode, and the
// page of the display mode (type and listed channels in YT, type in XY). Every control writes
// through the cursor control and follows its cell.
#include <vector>

#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_window.h"

class kel_switch;
class kel_one_check_box;
class kel_page;

class kel_cursor_set : public kel_window {
public:
    explicit kel_cursor_set(kel_obj* parent);
    ~kel_cursor_set() override;

    // Closes the first open window, or opens one on parent when none is open.
    static void toggle(kel_obj* parent);
    static const std::vector<kel_cursor_set*>& open_windows();

    void build();
    void rebuild_page();
    void on_help() override;

    kel_switch* get_on_off() { return on_off; }
    kel_switch* get_track() { return track; }
    kel_one_check_box* get_x_mode() { return x_mode; }
    kel_page* get_page() { return page; }

private:
    void on_on_off_changed(kas_event_t*);
    void on_on_off_update(kas_event_t*);
    void on_track_changed(kas_event_t*);
    void on_track_update(kas_event_t*);
    void on_x_mode_changed(kas_event_t*);
    void on_x_mode_update(kas_event_t*);
    void on_mode(kas_event_t*) { page_change.request(); }
    void forget();

    kel_switch* on_off = nullptr;
    kel_switch* track = nullptr;
    kel_one_check_box* x_mode = nullptr;
    kel_page* page = nullptr;
    kel_deferred page_change{this, [this] { rebuild_page(); }};
};
