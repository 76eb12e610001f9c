#pragma once
// The digital channel indicator on the main screen: whether the logic analyzer is on, which of
// D0..D15 are on, the selected one and the clocks of active buses, as a 4 x 4 field of lamps.
// A touch opens or closes the DIGITAL_SET window.
#include "data/lvgl_interface/kel_img.h"

class kel_label;

class kel_ch_digital : public kel_img {
public:
    explicit kel_ch_digital(kel_obj* parent);
    ~kel_ch_digital() override;

    void refresh();
    // The picture a lamp of channel 0..15 shows (its file name), for checks.
    const char* lamp_picture(int channel) const;
    const char* background_picture() const { return background_; }

    kel_label* caption = nullptr;
    kel_img* lamps[16] = {};  // creation order: row by row, D3 D2 D1 D0 on top

private:
    void cb_update(kas_event_t*) { refresh(); }
    void cb_clicked(kas_event_t*);
    void show_lamp(int channel, const char* picture);

    const char* lamp_shown_[16] = {};
    const char* background_ = nullptr;
};
