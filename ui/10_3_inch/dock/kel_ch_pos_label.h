#pragma once
// The marker at the left edge of a waveform area that shows where a channel's zero position
// lies: a coloured arrow with the channel number, and a box with the channel's label text.
// Outside the area it sticks to the nearer edge and turns to point out. A vertical drag on it
// moves the channel.
#include <cstdint>
#include <functional>

#include "data/lvgl_interface/kel_img.h"
#include "runtime_utils/hook_members.h"

class kel_label;

class kel_ch_pos_label : public kel_img {
  public:
    kel_ch_pos_label(kel_obj* parent, int channel);
    ~kel_ch_pos_label() override = default;

    void set_geometry(uint16_t height, uint16_t middle);
    void set_hidden_all(bool flag);
    void update();
    void on_gesture(kas_event_t* e);

    int channel_id;
    uint16_t area_h = 0;
    uint16_t area_c = 0;
    bool hide_all = false;
    kel_label* label_text = nullptr;
    kel_img* label_box = nullptr;
    kel_label* number = nullptr;
    int16_t angle = 0;

  private:
    void on_update(kas_event_t*) { update(); }
};

// The FFT controller's display mode of an FFT channel (0 spectrum, 1 waterfall), by which the
// FFT markers are placed; empty until the controller connects it (FFT markers stay put).
struct FftDisplayModeSource {
    std::function<int(int ch)> display_mode;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = FftDisplayModeSource;
        OSC_FILLS(display_mode);
    }
};
// The source the FFT windows installed.
FftDisplayModeSource& ch_pos_fft_display_mode();
