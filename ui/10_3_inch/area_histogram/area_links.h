#pragma once
// The area histogram's and the area zoom's answers to the acquisition core (whether the
// histogram is on and its clearing after a channel-order change; the display engine's zoom
// gain and offset), to the vertical controller (a scale change with zoom on moves the zoom
// window), and their connection to the main screen and the main waveform window.
#include "core/hardware/AcqCoreProvider.h"
#include "core/acquire/AcqEngineLinks.h"
#include "core/vertical/YLinks.h"
#include "core/area_zoom/kel_area_histo_control.h"
#include "core/area_zoom/kel_area_zoom_control.h"

template <class Base = AcqCoreProvider>
class WithAreaHistogramCore : public Base {
public:
    bool area_histogram_on() override { return kel_area_histo_control::instance().get_is_on() != 0; }
    void clear_area_histogram() override { kel_area_histo_control::instance().clear_data(); }
};

template <class Base = AcqEngineLinks>
class WithAreaZoomEngineLinks : public Base {
public:
    bool area_zoom(int, int position, float* gain, double* zoom_pos) override {
        if (!gain || !zoom_pos)
            return false;
        kel_area_zoom_control& z = kel_area_zoom_control::get_instance();
        *gain = static_cast<float>(z.get_ver_mul());
        *zoom_pos = z.get_y_offset(position);
        return true;
    }
};

template <class Base = YLinks>
class WithAreaZoomYLinks : public Base {
public:
    void move_area_zoom(bool notify) override { kel_area_zoom_control::get_instance().move_vertical(0, notify); }
};

struct area_dock_links;
// The main waveform window's zoom entries and overlays, filled whole.
area_dock_links area_dock_program_links();

// The main screen's histogram clearing, the main window's zoom entries and the zoom factor boxes.
void connect_area_links();
// The area histogram's part of the main screen, filled whole (connect_area_links puts it in
// place).
struct area_histogram_screen_parts;
area_histogram_screen_parts area_histogram_main_screen_parts();
// The zoom factor boxes' links, filled whole (connect_area_links puts them in place).
struct area_zoom_links;
area_zoom_links area_zoom_program_links();
