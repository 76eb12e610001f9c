#pragma once
// Two small pictures above the main waveform: a bar standing for the current channel's whole
// record with pointers at the start and end of the part on screen, and a marker at the
// trigger's horizontal position over the waveform area.
#include <cstdint>

#include "data/lvgl_interface/kel_img.h"

// Pointer offsets along a bar of usable width w for a window [win_start, win_end] of a record
// [rec_start, rec_end]; a record without length puts both at 0.
void miniature_pointer_x(double win_start, double win_end, double rec_start, double rec_end, int w, int* x1,
                         int* x2);
// x of the trigger marker for a trigger at d screen points (500 = centre) over span pixels
// starting at offset.
int trigger_marker_x(int64_t d, uint16_t span, int16_t offset, int marker_w);

class kel_scr_pos_miniature : public kel_img {
  public:
    explicit kel_scr_pos_miniature(kel_obj* parent);
    ~kel_scr_pos_miniature() override = default;
    void update();

    kel_img* pointer1 = nullptr;
    kel_img* pointer2 = nullptr;

  private:
    void on_update(kas_event_t*) { update(); }
};

class kel_trigger_depth_pos : public kel_img {
  public:
    explicit kel_trigger_depth_pos(kel_obj* parent);
    ~kel_trigger_depth_pos() override = default;
    void set_range(uint16_t span, int16_t offset);
    void update();

    uint16_t span = 0;
    int16_t offset = 0;
    bool left_picture = false;

  private:
    void on_update(kas_event_t*) { update(); }
};
