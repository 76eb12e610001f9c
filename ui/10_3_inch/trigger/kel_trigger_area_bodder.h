#pragma once
// One bound of a region-trigger zone in a knob box: a knob step moves the bound one time or
// voltage step of the zone's source (never up to the opposite bound); the box shows the bound
// as a time or in the unit of the source channel.
#include <cstdint>

#include "widgets/kel_knob_box.h"

class kel_trigger_area_bodder : public kel_knob_box {
  public:
    enum : uint8_t { kX0, kX1, kY0, kY1 };

    kel_trigger_area_bodder(kel_obj* parent, const char* caption, uint8_t area, uint8_t bound);

    void refresh_text();

    uint8_t area = 0;
    uint8_t bound = 0;

  private:
    void cb_step(kas_event_t* e);
    void cb_update(kas_event_t* e);
};
