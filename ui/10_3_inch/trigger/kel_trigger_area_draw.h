#pragma once
// One region-trigger zone drawn on the main waveform: the zone picture (intersect or disjoint)
// stretched over the zone's rectangle, with a tag in the colour of the zone's source over its
// top left corner (on the same parent, so that a narrow zone does not cut it). It
// follows the timebase, the vertical settings and the zone's cells; a finger drag moves the
// zone, a press opens the zone panel for it.
#include <atomic>
#include <cstdint>

#include "data/lvgl_interface/kel_img.h"

class kel_label;

class kel_trigger_area_draw : public kel_img {
  public:
    kel_trigger_area_draw(kel_obj* parent, int32_t area);
    ~kel_trigger_area_draw() override;

    // Shows the zone over its rectangle, clipped to the drawing area.
    void reset_size_positon();
    // Shows or hides the zone with its tag.
    void show(bool on);

    int32_t area = 0;
    kel_obj* parent = nullptr;
    kel_label* tag_label = nullptr;
    kel_img* tag = nullptr;

  private:
    void cb_pressed(kas_event_t* e);
    void cb_area_pressing(kas_event_t* e);
    void cb_update(kas_event_t* e);
    void cb_tag_update(kas_event_t* e);
    void cb_deleted(kas_event_t* e);
    void forget();
};

// The drawing of each zone (index = zone), while it exists.
extern std::atomic<kel_trigger_area_draw*> trig_area_draw[2];

// Creates the drawing of a zone on parent unless it exists already.
void creat_trigger_area_draw(kel_obj* parent, int32_t area);
// Places each existing drawing whose zone is on, hides the others.
void refresh_area_draws();
