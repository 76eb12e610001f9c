#pragma once
// A math channel (MATH1..MATH4, ids 4..7) in a dock window of its own: the title states the
// math definition, a vertical drag moves and a vertical pinch scales the channel, and the
// labels give its levels and the analog channels' times. It exists while math is shown in
// windows of its own and the channel is on; the main waveform window creates and closes it.
#include "ui/10_3_inch/dock/kel_wave_dock_win.h"

class kel_ch_pos_label;

class kel_math_dock_win : public kel_wave_dock_win {
public:
    explicit kel_math_dock_win(int channel);
    ~kel_math_dock_win() override;

    void on_setting() override;
    void on_help() override;
    void gesture_handle(kas_event_t* e) override;
    void on_layout() override;
    void update_cursor_pos() override { update_cursor_pos_base(); }
    void on_source_added() override;
    void move_cursor_xa(int pixels) override;
    void move_cursor_xb(int pixels) override;
    void move_cursor_ya(int codes) override;
    void move_cursor_yb(int codes) override;
    void update_y_labels() override;
    void update_x_labels() override;
    // The touch handling of one gesture record.
    void handle_gesture(const struct GestureEvent& g);
    void update_title();
    // The title text for a title width and a drawing-area width.
    std::string title_text(int title_width, int area_width) const;

    kel_ch_pos_label* pos_label = nullptr;

private:
    void cb_expression_changed(kas_event_t*);
    void mark_moved(uint8_t handle);
};
