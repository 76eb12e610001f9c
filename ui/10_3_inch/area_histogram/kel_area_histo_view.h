#pragma once
// The area histogram over the main waveform area: the region as a stretched picture with four
// draggable edge handles, and the collected bins as red bars (vertical bars from the left edge
// of the waveform area, horizontal bars along its bottom). Redrawn whenever a region cell or
// the draw counter changes. At most one exists; the main waveform window creates it while the
// histogram is on and closes it when it goes off.
#include <cstdint>
#include <vector>

#include "ui/10_3_inch/area_histogram/area_edge_handles.h"
#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_img.h"

class kel_drawing_board;

class kel_area_histo_view : public kel_img {
public:
    static constexpr uint32_t kBarColour = 0xFFFF0000;
    static constexpr int kVerBarMax = 240, kHorBarMax = 60;

    // The open view, or a new one on parent.
    static kel_area_histo_view* get_instance(kel_obj* parent);
    static const std::vector<kel_area_histo_view*>& open_views();
    ~kel_area_histo_view() override;

    // The handles (and bars) go with the view: they are its siblings on the waveform area.
    void on_delete(kas_event_t* e) override;

    void set_wave_rect(int16_t x0, int16_t y0, int16_t width, int16_t height);
    // Draws the region and its bars just under `above` (a sibling): the view's label rows stay
    // readable over them. The edge handles stay on top, where they are dragged.
    void lay_under(kel_obj* above);
    void update_view();

    void cb_top_drag(kas_event_t* e);
    void cb_bott_drag(kas_event_t* e);
    void cb_left_drag(kas_event_t* e);
    void cb_right_drag(kas_event_t* e);
    void cb_area_drag(kas_event_t* e);
    // The PRESSING step with the pixel deltas since the previous one.
    void area_drag(int dx, int dy);

    kel_drawing_board* get_ver_board() { return ver_board; }
    kel_drawing_board* get_hor_board() { return hor_board; }
    kel_img* get_handle(int i) { return i >= 0 && i < 4 ? handles.h[i] : nullptr; } // top, bottom, left, right

    // The fractions of a column and of a code that drags have not moved yet (kept for the process).
    static double hor_carry, ver_carry;

private:
    explicit kel_area_histo_view(kel_obj* parent);
    void create_children();
    void draw_ver_bars(int top, int bottom, int T, int H);
    void draw_hor_bars(int left, int right, int L, int W);
    void on_update(kas_event_t*) { redraw.request(); }

    int16_t wave_w = 1199, wave_h = 599, wave_x0 = 30, wave_y0 = 90;
    kel_drawing_board* ver_board = nullptr;
    kel_drawing_board* hor_board = nullptr;
    area_edge_handles handles;
    kel_deferred redraw{this, [this] { update_view(); }};
};
