#pragma once
// The main waveform window: the time-domain view of CH1-CH4, REFA-REFD and the math channels
// that have no window of their own. It makes the root of the dock layout and carries the
// overlays of the time-domain view (position markers, trigger and decode level lines, record
// miniature, trigger position marker, zoom-view labels and handles), and reacts to touch
// (drags, pinches, tapping a trace, drawing an area) and to the cursor knobs.
#include <cstdint>

#include "ui/10_3_inch/dock/kel_wave_dock_win.h"
#include "ui/10_3_inch/dock/main_dock_links.h"

class kel_ch_pos_label;
class kel_trigger_line;
class kel_decode_line;
class kel_scr_pos_miniature;
class kel_trigger_depth_pos;
class kel_line;
class kel_main_dock_win;
class kel_math_dock_win;
class kel_fft_dock_win;
class kel_zoom_hor_mul;
class kel_zoom_ver_mul;
class kel_zoom_switch;

class kel_main_dock_win : public kel_wave_dock_win {
  public:
    kel_main_dock_win();
    ~kel_main_dock_win() override;

    void update_language();
    void on_layout() override;
    // The right-hand offset of the level labels: clear of the trigger markers' column.
    lv_coord_t level_labels_x() const;
    void gesture_handle(kas_event_t* e) override;
    void handle_key(uint32_t key_value) override;
    void update_cursor_visible() override;
    void update_cursor_pos() override;
    void update_handle_focus() override;
    void move_cursor_xa(int pixels) override;
    void move_cursor_xb(int pixels) override;
    void move_cursor_ya(int codes) override;
    void move_cursor_yb(int codes) override;
    void update_y_labels() override;
    void update_x_labels() override;
    void update_zoom_x_labels();
    void update_zoom_y_labels();
    void update_zoom_title();
    void place_zoom_factor_boxes(int16_t box_y);
    void update_zoom_cursor_visible();
    void update_zoom_cursor_pos();
    void refresh();
    void update_math();
    void update_fft();
    void remove_source(int16_t id);

    // The touch handling with the pointer or record given (background coordinates).
    void handle_gesture(const struct GestureEvent& g);
    // True when a channel was selected.
    bool tap_at(int16_t x, int16_t y);
    void area_press(int16_t x, int16_t y);
    void area_drag(int16_t x, int16_t y);
    void area_release();

    double get_mian_zoom_x_gain();
    double get_zoom_y_gain();

    kel_scr_pos_miniature* miniature = nullptr;
    kel_line* area_line = nullptr;
    int16_t area_pts[5][2] = {};
    // A press in the main view started the rectangle and its release has not come yet.
    bool area_drawing = false;
    kel_ch_pos_label* pos_labels[12] = {};
    kel_trigger_line* trig_lines[5] = {};
    kel_decode_line* decode_lines[5] = {};
    kel_trigger_depth_pos* trig_depth_pos = nullptr;
    uint8_t constructed = 0;
    kel_even_label* zoom_x_labels = nullptr;
    kel_even_label* zoom_y_labels = nullptr;
    kel_cursor_line* zoom_cursor_xa = nullptr;
    kel_cursor_line* zoom_cursor_xb = nullptr;
    kel_cursor_line* zoom_cursor_ya = nullptr;
    kel_cursor_line* zoom_cursor_yb = nullptr;
    kel_img* zoom_title = nullptr;
    kel_zoom_hor_mul* hor_mul = nullptr;
    kel_zoom_ver_mul* ver_mul = nullptr;
    kel_zoom_switch* zoom_switch = nullptr;
    // Rectangle given to the overlays of other parts at the last layout.
    int16_t overlay_rect[4] = {};
    // The box round the zoom factor boxes in background coordinates {x1, y1, x2, y2}; false
    // while they are hidden (zoom view off).
    bool zoom_boxes_rect(int16_t r[4]);
    // The windows of MATH1..MATH4 while math is shown in windows of its own.
    kel_math_dock_win* math_win[4] = {};
    // The windows of FFT1..FFT4 while their channels are on.
    kel_fft_dock_win* fft_win[4] = {};

  private:
    void on_math_win_delete(kas_event_t* e);
    void on_fft_win_delete(kas_event_t* e);
    // Cell updates arrive with "DataCellBase::mtx" held, which ranks before the renderer's
    // window locks that a refresh takes: the refresh runs from the UI timer instead.
    void cb_refresh(kas_event_t*);
    kel_deferred refresh_step{this, [this] { refresh(); }};
    void cb_content_pressing(kas_event_t*);
    void cb_content_pressed(kas_event_t*);
    void cb_content_clicked(kas_event_t*);
    void cb_zoom_x_labels(kas_event_t*) { update_zoom_x_labels(); }
    void cb_zoom_y_labels(kas_event_t*) { update_zoom_y_labels(); }
    void cb_zoom_xa_pressing(kas_event_t* e);
    void cb_zoom_xb_pressing(kas_event_t* e);
    void cb_zoom_ya_pressing(kas_event_t* e);
    void cb_zoom_yb_pressing(kas_event_t* e);
    bool pointer_in_background(int16_t* x, int16_t* y);
    // Copies of the two layers of the waveform window; both active.
    bool zoom_layers(struct WaveLayer* l0, struct WaveLayer* l1) const;
    void moved(uint8_t line);
};

// Fractional steps of the zoom-view drags and handle drags, kept between gestures.
extern double zoom_drag_accumulator[2]; // 0 horizontal, 1 vertical
extern float zoom_x_handle_accumulator[2];
extern double zoom_y_handle_accumulator[2];
