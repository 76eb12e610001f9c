#pragma once
// The zoom window's marker on the main waveform while the zoom timebase is on: the window as a
// stretched picture with four edge handles. A slide along an edge moves that edge; a slide
// across a horizontal edge's handle moves the whole window sideways, across a vertical edge's
// handle up or down; a drag of the marker moves the window. Hidden while the zoom is off. At
// most one exists; the main waveform window creates it once.
#include <cstdint>
#include <vector>

#include "ui/10_3_inch/area_histogram/area_edge_handles.h"
#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_img.h"

class kel_area_zoom_view : public kel_img {
public:
    static kel_area_zoom_view* get_instance(kel_obj* parent);
    static const std::vector<kel_area_zoom_view*>& open_views();
    ~kel_area_zoom_view() override;

    // The handles (and bars) go with the view: they are its siblings on the waveform area.
    void on_delete(kas_event_t* e) override;

    void set_wave_rect(int16_t x0, int16_t y0, int16_t width, int16_t height);
    void update_view();
    // Shows or hides the marker with the zoom timebase, then resets the window to its default
    // and applies it, unless the change was reset already where it was made; after a change of
    // the main timebase the window follows it.
    void on_zoom_enable();

    void cb_top_drag(kas_event_t* e);
    void cb_bott_drag(kas_event_t* e);
    void cb_left_drag(kas_event_t* e);
    void cb_right_drag(kas_event_t* e);
    void cb_area_drag(kas_event_t* e);
    void area_drag(int dx, int dy);

    kel_img* get_handle(int i) { return i >= 0 && i < 4 ? handles.h[i] : nullptr; } // top, bottom, left, right

private:
    explicit kel_area_zoom_view(kel_obj* parent);
    void on_edges(kas_event_t*) { redraw.request(); }
    void on_zoom(kas_event_t*) { zoom_change.request(); }
    int columns_of(int pixels) const;
    int codes_of(int pixels) const;

    int16_t wave_w = 1199, wave_h = 599, wave_x0 = 30, wave_y0 = 90;
    area_edge_handles handles;
    kel_deferred redraw{this, [this] { update_view(); }};
    kel_deferred zoom_change{this, [this] { on_zoom_enable(); }};
};
