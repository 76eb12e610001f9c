#pragma once
// The frequency-response plot of the result page: a logarithmic frequency axis, the gain trace
// (dB) and the phase trace (degrees) over one 8-division grid, two cursors with markers and
// read-outs, and the gain- and phase-margin texts. The grid is painted into the board's pixels;
// traces, cursors and texts are objects on it. It reads the analysis cells and the point table
// through the controller and writes only the cursor cells. With "bode_mode" not 0 it is a
// gain-only plot. UI thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "usr_lib/draw/kel_drawing_board.h"
#include "base/panel_keys.h"

class bode_model;
class kel_btn;
class kel_deferred;
class kel_label;
class kel_line;

class kel_bode_scale : public kel_drawing_board {
public:
    // The board's largest size; it is cut to the page it stands on.
    static constexpr int kBoardWidth = 1150, kBoardHeight = 540;
    static constexpr int kLeft = 50, kTop = 50, kBottom = 410, kInitialRight = 900;
    static constexpr int kMaxPoints = 1002;
    static constexpr int kCursorHalf = 18;
    static constexpr uint32_t kGridColour = 0xFF484C48, kGainColour = 0xFF008080, kPhaseColour = 0xFFF86460,
                              kPhaseZeroColour = 0xFF886460, kReadoutColour = 0xFFFFFF00;
    // Front-panel key codes the board answers: step down, step up, select.
    static constexpr uint32_t kKeyDown = KAE_KEY_KNOB_A_LEFT, kKeyUp = KAE_KEY_KNOB_A_RIGHT,
                              kKeySelect = KAE_KEY_KNOB_A_PRESS;

    explicit kel_bode_scale(kel_obj* parent);
    // The board's width (or height) on parent: the page's room, at most the largest size.
    static int board_size(kel_obj* parent, bool width);
    ~kel_bode_scale() override;

    // Plot width in pixels (the result page gives 320 or 650); everything is laid out again.
    void set_plot_width(int width);
    // Clears the board and draws grid, scales, frequency axis and traces.
    void redraw();
    // Redraws so far (each clears and draws the whole board).
    int redraw_count() const { return redraws_; }
    void update_cursor1();
    void update_cursor2();
    // The point nearest to px pixels right of the plot's left edge, for the selected cursor.
    void move_select(int px);
    void update_gain_margin_text();
    void update_phase_margin_text();
    void handle_key(uint32_t key);

    // The log10 of the drawn frequency span (at least one octave).
    void span(double* ls, double* le) const;

    struct plot_point {
        int16_t x = 0, y = 0;
    };
    int x0 = kLeft, y0 = kTop, x1 = kInitialRight, y1 = kBottom;
    plot_point gain_pts[kMaxPoints];
    plot_point phase_pts[kMaxPoints];
    // Points the last redraw put into the arrays: the only ones a cursor may stand on.
    int drawn = 0;
    bool gain_zero_drawn = false, phase_zero_drawn = false;

    kel_img* cursor1 = nullptr;
    kel_img* cursor2 = nullptr;
    kel_img* gain_marker1 = nullptr;
    kel_img* phase_marker1 = nullptr;
    kel_img* gain_marker2 = nullptr;
    kel_img* phase_marker2 = nullptr;
    kel_btn* disp_btn = nullptr;
    kel_line* gain_trace = nullptr;
    kel_line* phase_trace = nullptr;
    kel_label* db_label = nullptr;
    kel_label* deg_label = nullptr;
    kel_label* hz_label = nullptr;
    kel_label* gm_label = nullptr;
    kel_label* pm_label = nullptr;
    kel_img* legend_circle = nullptr;
    kel_img* legend_square = nullptr;
    kel_label* readout1 = nullptr;
    kel_label* readout2 = nullptr;
    kel_label* gain_zero_label = nullptr;
    kel_label* phase_zero_label = nullptr;
    kel_label* gain_labels[9] = {};
    kel_label* phase_labels[9] = {};
    kel_label* freq_labels[10] = {};

    void gain_visibility();
    void phase_visibility();
    void phase_elements();

private:
    void draw_scales();
    void draw_freq_axis();
    void draw_traces();
    void update_cursor(int which);
    void place_side_texts(int width);
    bool phase_hidden();

    // A sweep point changes up to seven bound cells at once: they make one redraw, on the next
    // UI pass, from the cells as they then stand.
    void up_board(kas_event_t*);
    void up_cursor1(kas_event_t*) { update_cursor1(); }
    void up_cursor2(kas_event_t*) { update_cursor2(); }
    void up_cursor_look(kas_event_t*);
    void up_disp_btn(kas_event_t*);
    void up_gain_trace(kas_event_t*) { gain_visibility(); }
    void up_phase_trace(kas_event_t*) { phase_visibility(); }
    void up_gm(kas_event_t*) { update_gain_margin_text(); }
    void up_pm(kas_event_t*) { update_phase_margin_text(); }
    void cb_key(kas_event_t*);
    void cb_cursor1(kas_event_t* e) { pointer(e, 0); }
    void cb_cursor2(kas_event_t* e) { pointer(e, 1); }
    void cb_disp_btn(kas_event_t*);
    void pointer(kas_event_t* e, int which);

    bode_model& model();
    // Enabling a button closes its overlay, which a cell notification must not do: the button
    // follows "bode_apply" on the next UI pass.
    std::unique_ptr<kel_deferred> disp_btn_step_;
    std::unique_ptr<kel_deferred> redraw_step_;
    int redraws_ = 0;
};

// The read-out of point i: ":gain,phase@frequency", or ":gain@frequency" for a gain-only
// plot ("" when the point does not exist).
std::string bode_point_text(int i, bool with_phase);
// A value with its unit through the value formatter: 3 decimals, 6 digits, zeros trimmed.
std::string bode_value_text(double v, short unit);
