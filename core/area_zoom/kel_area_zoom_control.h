#pragma once
// The area zoom: the window of the main waveform that the zoom timebase shows enlarged. Its
// time edges (seconds, main timebase of the current channel) become the zoom timebase
// (update_hw); its code edges give the display engine's vertical magnification (get_ver_mul,
// get_y_offset). Setters keep the window inside the screen, at least 1/256 of it wide and
// 15.625 codes high, and the horizontal ratio at most get_max_hor_mul.
//
// The acquisition thread's drawing set-up reads the vertical edges while the UI and remote
// setters change them: it reads the copy published under the controller's leaf lock.
#include "data/sys_param/DataCellIO.h"

#include <atomic>
#include <memory>
#include <mutex>

class kel_obj;

class kel_area_zoom_control {
public:
    static kel_area_zoom_control& get_instance();

    // Creates the cells (once, during the core start-up, before the settings load).
    void init();

    double get_left_time();
    double get_right_time();
    double get_top_adc();
    double get_bottom_adc();
    double get_top_voltage();
    double get_bottom_voltage();
    // Columns of the time edges on the main screen, not limited to it.
    double get_left_pos();
    double get_right_pos();
    // Main screen time over window width; the largest ratio (the window at least 4 ns wide).
    double get_hor_mul();
    double get_max_hor_mul();
    // 4000 codes over the window height.
    double get_ver_mul();
    // The zoom offset of a channel drawn at `pos` (codes).
    double get_y_offset(double pos);

    void set_left_time(double t, bool notify, bool apply);
    void set_right_time(double t, bool notify, bool apply);
    void move_left(double columns, bool notify, bool apply);
    void move_right(double columns, bool notify);
    void move_horizontal(double columns, bool notify);
    // Both edges in the order that keeps either from being clamped against the old window.
    void set_area_time(double left, double right, bool notify, bool apply);
    void set_hor_mul(double ratio, bool notify);
    void step_hor_mul(int step, bool notify);

    void set_top_adc(double code, bool notify);
    void set_bottom_adc(double code, bool notify);
    void set_top_voltage(double v, bool notify);
    void set_bottom_voltage(double v, bool notify);
    void move_top(double codes, bool notify);
    void move_bottom(double codes, bool notify);
    void move_vertical(double codes, bool notify);
    void set_ver_mul(double ratio, bool notify);
    void step_ver_mul(int step, bool notify);

    // 3.2 divisions around the main screen's centre time and codes 1048..3048.
    void default_win(bool notify);
    // The time edges into the current channel's zoom timebase, then command 16.
    void update_hw();
    // A change of the zoom switch puts the window back to its default and applies it, once per
    // change: `on` is the switch as it is now, and a second call for the same state does
    // nothing. The thread that changes the switch and sets a window of its own right after (a
    // remote client) calls it first; the zoom view calls it on its next pass for every change,
    // which then leaves that window alone instead of resetting it after the fact.
    void reset_for_switch(bool on);
    // After a change of the main timebase, the zoom on or off: the window, kept in seconds,
    // moved (and narrowed) back inside the new main screen and applied again, so that the zoom
    // record and its time base follow the main one (the zoom time base read then is one the
    // window can take at the new main scale). Once per change of the main scale; nothing
    // otherwise. A remote main time base calls it at once, the zoom view on its next pass.
    void follow_main_timebase();

    int bind_left_time(kel_obj* obj);
    int bind_right_time(kel_obj* obj);
    // Observers of both time edges, or of both code edges.
    void bind_time_edges(kel_obj* obj);
    void bind_code_edges(kel_obj* obj);

    // Cells back at their defaults (tests).
    static void reset_for_test();

private:
    kel_area_zoom_control() = default;
    void publish();
    void write_top(double code, bool notify);
    void write_bottom(double code, bool notify);

    struct Values {
        double left = 0, right = 0, top_v = 0, bottom_v = 0, top = 3048, bottom = 1048;
    } v_;
    std::unique_ptr<DataCellIO<double>> left_cell_, right_cell_, top_v_cell_, bottom_v_cell_, top_cell_,
        bottom_cell_;

    std::mutex mtx_;  // leaf: the published vertical edges
    double pub_top_ = 3048, pub_bottom_ = 1048;
    // The zoom switch state the window was last put back to its default for; -1 before the first.
    std::atomic<int> reset_switch_{-1};
    // The main scale (ps/div) the window was last applied at.
    std::atomic<double> applied_main_ps_{0};
};
