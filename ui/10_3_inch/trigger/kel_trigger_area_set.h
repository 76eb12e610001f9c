#pragma once
// The small panel shown at a freshly drawn rectangle on the main waveform, or at a pressed
// zone: it makes the rectangle zone A or B, intersecting or disjoint, switches the pressed
// zone off, or opens the region-trigger settings window.
#include <cstdint>

#include "data/lvgl_interface/kel_img.h"

class kel_btn;
class kel_line;

class kel_trigger_area_set : public kel_img {
  public:
    enum { kCancel, kIntersectA, kDisjointA, kIntersectB, kDisjointB, kAreaMenu, kButtons };

    explicit kel_trigger_area_set(kel_obj* parent);
    ~kel_trigger_area_set() override;

    // Takes the rectangle with corners (x, y) and (x1, y1), places the panel beside it and
    // draws its outline (hidden when asked).
    void show_at(int32_t x, int32_t y, int32_t x1, int32_t y1, bool hide_outline, int32_t origin);

    kel_btn* buttons[kButtons] = {};
    int32_t rect[4] = {}; // x_left, y_top, x_right, y_bottom
    kel_obj* parent = nullptr;
    int32_t origin = 0;   // 0 drawn, 1 zone A pressed, 2 zone B pressed
    kel_line* outline = nullptr;

  private:
    bool watching_parent = false; // listening for the parent's new size
    void load_captions();
    void make_zone(int zone, int mode);
    void cb_language(kas_event_t* e);
    void cb_cancel_clicked(kas_event_t* e);
    void cb_intersect_a_clicked(kas_event_t* e);
    void cb_disjoint_a_clicked(kas_event_t* e);
    void cb_intersect_b_clicked(kas_event_t* e);
    void cb_disjoint_b_clicked(kas_event_t* e);
    void cb_area_menu_clicked(kas_event_t* e);
    void cb_deleted(kas_event_t* e);
    void forget();
};

// The open panel, if any.
kel_trigger_area_set* trig_area_set();
// Opens (or moves) the panel on parent for a rectangle; a tap (no rectangle) closes it.
void creat_trigger_area_set(kel_obj* parent, int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t hide_outline,
                            int32_t origin);
void close_area_set();
// The same on the UI timer's next pass, for cell updates (they arrive with the cell lock held,
// which ranks before the UI lock that closing takes).
void request_close_area_set();
