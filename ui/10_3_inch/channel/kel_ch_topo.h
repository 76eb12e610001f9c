#pragma once
// The input topology strip of the CHANNEL window: probe and acquisition blocks, and the ground
// and coupling switches drawn as the channel's coupling sets them.
#include <cstdint>

#include "data/lvgl_interface/kel_img.h"

class kel_btn;
class kel_label;

inline constexpr const char* kTopoDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/channel/topo/";

class kel_ch_topo : public kel_img {
public:
    kel_ch_topo(kel_obj* parent, uint8_t channel);
    void refresh();

    uint8_t ch_id;
    kel_img* probe_pic = nullptr;
    kel_label* probe_label = nullptr;
    kel_img* acquire_pic = nullptr;
    kel_label* acquire_label = nullptr;
    kel_btn* ground = nullptr;
    kel_btn* coupling = nullptr;

private:
    void cb_update(kas_event_t*) { refresh(); }
    void cb_acquire(kas_event_t*);
};
