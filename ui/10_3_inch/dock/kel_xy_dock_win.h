#pragma once
// The XY waveform window: the renderer draws one channel against another into its waveform
// window; this window adds the title naming the pair, the axis labels of both sources and the
// four XY cursor handles with their touch and knob handling. Both axes share one scale, one
// ADC code being min(width, height) / 4000 pixels, centred on the drawing area.
#include "ui/10_3_inch/dock/kel_wave_dock_win.h"

class kel_xy_dock_win : public kel_wave_dock_win {
public:
    static constexpr int16_t kXySource = 17;

    kel_xy_dock_win();
    ~kel_xy_dock_win() override;

    // The title states the source pair whatever the language.
    void update_language() override {}
    void on_help() override;
    void on_layout() override;
    void handle_key(uint32_t key_value) override;
    void update_cursor_visible() override;
    void update_cursor_pos() override;
    void on_source_added() override;
    void cb_xa_pressing_handle(const GestureEvent* g) override;
    void cb_xb_pressing_handle(const GestureEvent* g) override;
    void cb_ya_pressing_handle(const GestureEvent* g) override;
    void cb_yb_pressing_handle(const GestureEvent* g) override;
    void move_cursor_xa(int pixels) override;
    void move_cursor_xb(int pixels) override;
    void move_cursor_ya(int codes) override;
    void move_cursor_yb(int codes) override;
    void update_y_labels() override;
    void update_x_labels() override;
    void update_title();

    // Pixels per ADC code of the drawing area (0 before the first layout).
    float scale() const;
    // The fractional code steps of the four handle drags (X-A, X-B, Y-A, Y-B), shared by every
    // XY window.
    static double drag_accumulator[4];

private:
    void on_title_update(kas_event_t*) { update_title(); }
    void drag(const GestureEvent* g, int handle);
    void knob_move(int handle, int codes);
    void update_axis_labels(kel_even_label* row, bool y_axis);
};
