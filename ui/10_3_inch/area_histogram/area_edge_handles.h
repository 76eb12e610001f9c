#pragma once
// The four edge handles of the regions drawn over the waveform area (the histogram region and
// the zoom marker): siblings of the region on the waveform area, placed on its edges, each
// reporting the slides of the gesture event to its owner.
#include <array>

#include "board/api/input_records.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "toolkit/lvgl.h"

struct area_edge_handles {
    enum { kTop, kBottom, kLeft, kRight };
    std::array<kel_img*, 4> h{};

    // Horizontal bars on parent for the top and bottom edges, vertical bars for the sides.
    void create(kel_obj* parent, const char* horizontal_picture, const char* vertical_picture);
    template <class R>
    void bind_gestures(R* owner, void (R::*top)(kas_event_t*), void (R::*bottom)(kas_event_t*),
                       void (R::*left)(kas_event_t*), void (R::*right)(kas_event_t*)) {
        const uint32_t g = get_event_gesture();
        h[kTop]->add_event(g, owner, top);
        h[kBottom]->add_event(g, owner, bottom);
        h[kLeft]->add_event(g, owner, left);
        h[kRight]->add_event(g, owner, right);
    }
    // On the edges of the rectangle L..R x T..B, centred on each edge line.
    void place(int left, int top, int right, int bottom);
    void set_hidden(bool hidden);
    void close();
};

// The gesture record an event carries, and its two slide directions.
inline const GestureEvent* gesture_of(kas_event_t* e) { return static_cast<const GestureEvent*>(lv_event_get_param(e)); }
inline bool vertical_slide(const GestureEvent* g) { return g && (g->type == 7 || g->type == 8); }
inline bool horizontal_slide(const GestureEvent* g) { return g && (g->type == 5 || g->type == 6); }
