#pragma once
// An FFT channel (FFT1..FFT4, ids 12..15) in a dock window of its own. The FFT engine draws the
// spectrum into the window's renderer window; this window adds what belongs to a spectrum:
// vertical drag and pinch move and scale the channel, horizontal drag pans and horizontal pinch
// changes the span, a manual mark line moved by drag or knob A, and in waterfall mode a line
// that selects the stored spectrum shown while stopped. The time and level cursors never show.
// The main waveform window creates it while the channel is on and closes it when it goes off.
#include "ui/10_3_inch/dock/kel_wave_dock_win.h"

class kel_ch_pos_label;
class kel_manualmark_line;
class kel_waterfall_line;

class kel_fft_dock_win : public kel_wave_dock_win {
public:
    explicit kel_fft_dock_win(int channel);
    ~kel_fft_dock_win() override;

    void on_setting() override;
    void on_help() override;
    void gesture_handle(kas_event_t* e) override;
    void on_layout() override;
    void handle_key(uint32_t key_value) override;
    void update_cursor_visible() override;
    void on_source_added() override;

    // The touch handling of one background gesture record.
    void handle_gesture(const struct GestureEvent& g);
    // A drag of the waterfall line (types 7 and 8).
    void waterfall_gesture(const struct GestureEvent& g);
    // Shows, hides and places the waterfall line from the acquisition state and the engine.
    void update_waterfall_line();
    // Moves the manual mark by pixels, kept within the drawing width.
    void manual_mark_move(int delta);
    void place_manual_mark();
    void update_manual_mark();
    void update_title();

    kel_ch_pos_label* pos_label = nullptr;
    kel_manualmark_line* mark_line = nullptr;
    int16_t fft_channel = -1;
    kel_waterfall_line* waterfall_line = nullptr;
    // The FFT channel whose manual mark the line shows; 4 until the line exists.
    int16_t mark_channel = 4;

private:
    void create_manual_mark(int channel);
    void cb_waterfall_update(kas_event_t*) { waterfall_update.request(); }
    void cb_waterfall_gesture(kas_event_t* e);
    void cb_mark_update(kas_event_t*) { mark_update.request(); }
    void cb_mark_gesture(kas_event_t* e);
    void cb_window_update(kas_event_t*);
    void cb_expression_changed(kas_event_t*);
    // Cell updates arrive with "DataCellBase::mtx" held: the lines move on the next UI pass.
    kel_deferred waterfall_update{this, [this] { update_waterfall_line(); }};
    kel_deferred mark_update{this, [this] { update_manual_mark(); }};
};
