#pragma once
// Navigation's answer stacked on the acquisition core's links (core_init installs it): a run
// request stops navigation playing.
#include "plugins/navigation/NavigationLinks.h"

void navigation_stop_playing();

template <class Base>
class WithNavigationAcqLinks : public Base {
public:
    void navigation_stop_play() override {
        Base::navigation_stop_play();
        navigation_stop_playing();
    }
};

// The marks' and navigation's links to the timebase, the acquisition, the hardware queue, the
// search and the area zoom, filled whole.
NavigationLinks navigation_core_links();
// The marks drawn over the analog waveform windows, filled whole.
struct WaveOverlay;
WaveOverlay navigation_wave_overlay();
// The program's marks and navigation: their cells (the playback state among them, which the
// main screen's key dispatch reads), links to the timebase, search and area zoom, and the mark
// drawing of the waveform windows (before the settings load).
void navigation_system_init();
// After the settings load: nothing plays at start-up.
void navigation_after_settings_load();
// The event and time navigation tasks (process start-up, once the task list exists).
void create_navigation_event_task();
void create_navigation_time_task();
