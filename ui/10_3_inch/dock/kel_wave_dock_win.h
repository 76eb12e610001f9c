#pragma once
// A dock window that shows waveforms: it ties its rectangle to one WaveWindow of the waveform
// picture, carries the four cursor handles (moved by touch and by the two cursor knobs) and
// the time and level label rows, and converts between window pixels and wave coordinates.
// Never created on its own: the main, math, FFT and XY windows derive from it.
#include <cstdint>
#include <vector>

#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_dock_window.h"
#include "ui/10_3_inch/dock/kel_cursor_line.h"
#include "data/lvgl_interface/kel_img.h"
#include "ui/10_3_inch/dock/wave_dock_links.h"

class WaveWindow;
struct GestureEvent;
class kel_even_label;

// The settings window of a math, reference or FFT channel, through the hook of its kind.
void open_channel_settings(int channel);

class kel_wave_dock_win : public kel_dock_window {
public:
    ~kel_wave_dock_win() override;

    void on_header_release() override {}
    void show_focus(bool focused) override;
    void on_layout() override;
    void handle_key(uint32_t key_value) override;

    virtual void update_cursor_visible();
    virtual void update_cursor_pos() {}
    virtual void update_cursor_handle();
    virtual void update_handle_focus();
    virtual void on_source_added() {}
    virtual void cb_xa_pressing_handle(const GestureEvent* g);
    virtual void cb_xb_pressing_handle(const GestureEvent* g);
    virtual void cb_ya_pressing_handle(const GestureEvent* g);
    virtual void cb_yb_pressing_handle(const GestureEvent* g);
    virtual void move_cursor_xa(int pixels);
    virtual void move_cursor_xb(int pixels);
    virtual void move_cursor_ya(int codes);
    virtual void move_cursor_yb(int codes);
    virtual void move_cursor_ya_pixels(int pixels);
    virtual void move_cursor_yb_pixels(int pixels);
    virtual void update_y_labels() {}
    virtual void update_x_labels() {}

    void add_source(int16_t id);
    int screen_to_wave_x(int16_t x);
    int screen_to_wave_y(int16_t y);
    int wave_to_screen_x(int x);
    int wave_to_screen_y(int code, bool zoomed);
    void update_cursor_pos_base();

    int16_t source_id = -1;
    std::vector<uint16_t> sources;
    WaveWindow* wave_win = nullptr;
    int16_t wave_w = 0, wave_h = 0;
    int16_t x_off = 3, y_off = 0;
    kel_cursor_line* cursor_xa = nullptr;
    kel_cursor_line* cursor_xb = nullptr;
    kel_cursor_line* cursor_ya = nullptr;
    kel_cursor_line* cursor_yb = nullptr;
    kel_even_label* x_labels = nullptr;
    kel_even_label* y_labels = nullptr;
    uint8_t knob_a_count = 0, knob_b_count = 0;
    uint8_t focus_a = 0, focus_b = 1;

protected:
    kel_wave_dock_win();

private:
    void on_xa_gesture(kas_event_t* e);
    void on_xb_gesture(kas_event_t* e);
    void on_ya_gesture(kas_event_t* e);
    void on_yb_gesture(kas_event_t* e);
    void on_handle_clicked(kas_event_t* e);
    // The handles' cell updates arrive under "DataCellBase::mtx"; the window's cursor cells
    // and the renderer's locks are read on the next UI pass.
    void on_xa_update(kas_event_t*) { handle_update.request(); }
    void on_ya_update(kas_event_t*) { handle_update.request(); }
    void on_xb_update(kas_event_t*) { handle_update.request(); }
    kel_deferred handle_update{this, [this] {
        update_cursor_handle();
        update_handle_focus();
        update_cursor_pos();
    }};
    void on_x_labels_update(kas_event_t*) { update_x_labels(); }
    void on_y_labels_update(kas_event_t*) { update_y_labels(); }
    void on_wave_delete(kas_event_t*);
    // Height of the main view: renderer layer 0, else the drawing area.
    int view_height() const;
    void move_y_drag(const GestureEvent* g, double* acc, bool a);
};

// A cursor line as the waveform windows use it: placed by them, outside the layout, clickable.
kel_cursor_line* new_cursor_handle(kel_obj* parent, uint8_t kind);

// The handle a knob or a touch selected last (0 X-A, 1 X-B, 2 Y-A, 3 Y-B; 255 at start).
extern uint8_t last_cursor_handle;
// The fractional code steps of the Y handle drags (A and B), shared by all waveform windows.
extern double y_drag_accumulator[2];
