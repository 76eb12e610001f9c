#pragma once
// The running totals of the timing analysis: the floating "ANALYZE_INFO" window (run, pass
// and fail counts and the last verdict), the invisible monitor that opens it while the
// analysis is on (never in scan or roll mode), and the black overlay with the same counts in
// the corner of the main waveform window.
#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_full_window.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_widget.h"

class kel_label;
class kel_table;

class kel_analyze_inform_monitor : public kel_widget {
public:
    explicit kel_analyze_inform_monitor(kel_obj* parent);
    ~kel_analyze_inform_monitor() override;
    void refresh();

private:
    // Updates arrive under the cells' lock, where no window may be closed: the refresh runs
    // on the next UI cycle.
    void cb_update(kas_event_t*);
    kel_deferred refresh_step{this, [this] { refresh(); }};
};

class kel_analyze_inform : public kel_full_window {
public:
    // Opens the window on the parent unless one is open; returns the open window.
    static kel_analyze_inform* open(kel_obj* parent);
    static kel_analyze_inform* instance();
    static void close_open();
    ~kel_analyze_inform() override;

    void refresh();
    void on_close() override;
    void on_setting() override;
    void on_float() override { set_size(220, 150); }

    kel_table* table = nullptr;

private:
    explicit kel_analyze_inform(kel_obj* parent);
    void cb_update(kas_event_t*) { refresh(); }
    void cb_deleted(kas_event_t*);
};

class kel_analyze_inform_win : public kel_img {
public:
    static constexpr int16_t kWidth = 180, kHeight = 100;
    // Moves the overlay there when it exists, else creates it.
    static kel_analyze_inform_win* show(kel_obj* parent, int16_t x, int16_t y);
    static void hide();
    static kel_analyze_inform_win* instance();

    void refresh();

    kel_label* captions[4] = {};
    kel_label* values[4] = {};

private:
    explicit kel_analyze_inform_win(kel_obj* parent);
    void cb_update(kas_event_t*) { refresh(); }
    void cb_deleted(kas_event_t*);
};
