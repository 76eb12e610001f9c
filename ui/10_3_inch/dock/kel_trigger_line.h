#pragma once
// Horizontal lines over the main waveform that show where a trigger level or a decode
// threshold lies on its source channel's trace. A line appears when its level changes (not when
// its window changes size or opens) and hides itself two to three seconds later (a hide thread
// per class checks once a second);
// dragging the trigger line's marker, or a decode line, moves the level.
#include <cstdint>
#include <string>
#include <vector>

#include "data/lvgl_interface/kel_img.h"

class kel_trigger_line : public kel_img {
  public:
    kel_trigger_line(kel_obj* parent, int level_index, int row);
    ~kel_trigger_line() override;

    // A new window size moves the line (and its marker) without showing the line.
    void set_geometry(uint16_t height, uint16_t middle, uint16_t width);
    // The level or a setting around it changed: place the line and show it for a while.
    void update();
    void update_marker();
    void cb_pressing(kas_event_t* e);
    // The gesture handling of cb_pressing with the record given (kind, displacement).
    void drag(int kind, int pixels);

    int64_t last_update = 0;
    kel_img* marker = nullptr;
    int level_index;
    int row;
    uint16_t win_h = 0;
    uint16_t line_w = 1000;
    uint16_t middle_y = 0;
    int drawn_pos = 0;
    int initial_pos = 0;
    std::string marker_pic; // file name of the marker's current picture

  private:
    // reveal: show the line (a change of its level); otherwise it keeps its shown state.
    void place(bool reveal);
    void on_update(kas_event_t*) {
        update();
        update_marker();
    }
    void on_marker_update(kas_event_t*) { refresh_levels(); }
    void refresh_levels();
};

class kel_decode_line : public kel_img {
  public:
    kel_decode_line(kel_obj* parent, int line_index, int level_index);
    ~kel_decode_line() override;
    // Stores the new window size; the line shows only when its threshold changed, and a line
    // shown goes with the new size.
    void set_geometry(uint16_t height, uint16_t middle, uint16_t width);
    void update();
    void cb_pressing(kas_event_t* e);
    // The gesture handling of cb_pressing with the record given (kind, displacement).
    void drag(int kind, int pixels);
    // The analog channel whose threshold the line shows; -1 when it shows none.
    int source() const;

    int64_t last_update = 0;
    int line_index, level_index;
    uint16_t win_h = 424, line_w = 1000, middle_y = 292;
    int16_t prev_level = 0, cur_level = 0;
    std::string line_pic; // the picture file shown, within the trigger-line folder

  private:
    // Places the line at cur_level in the stored geometry, as wide as the view.
    void fit();
    void on_update(kas_event_t*) { update(); }
};

// Every line ever constructed (objects remove themselves when destroyed).
std::vector<kel_trigger_line*>& trigger_lines();
std::vector<kel_decode_line*>& decode_lines();

// One pass of a hide thread: hides every line shown more than 2000 ms before now_ms. The
// caller holds "mtx_lvgl".
void hide_stale_trigger_lines(int64_t now_ms);
void hide_stale_decode_lines(int64_t now_ms);
// The hide threads sleep through the platform clock; stopping waits for them to end.
bool level_line_threads_running();
void stop_level_line_threads();
