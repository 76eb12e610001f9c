#pragma once
// The main waveform window as far as the main screen needs it until the full main window
// (zoom view, touch, its own cursors and labels) joins: a waveform dock window over the
// whole area that makes the dock root and shows CH1..CH4.
#include "kel_wave_dock_win.h"

class main_wave_stand_in : public kel_wave_dock_win {
public:
    main_wave_stand_in();
};
