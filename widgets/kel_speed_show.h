#pragma once
// The picture that shows direction and speed while the waveform navigation or the mark
// playback plays; it follows their settings on its own.
#include "data/lvgl_interface/kel_img.h"

class kel_speed_show : public kel_img {
public:
    kel_speed_show();
    void refresh();
    void update_visibility();
    // The picture shown last (index into the left 1..3, right 1..3 table).
    int get_picture_index() const { return picture_index; }

private:
    void show_picture(int speed, int direction);
    void cb_update(kas_event_t* e);
    int picture_index = 0;
};
