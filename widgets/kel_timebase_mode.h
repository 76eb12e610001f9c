#pragma once
// An invisible watcher of the timebase mode: it opens the XY waveform window when the mode
// becomes XY, closes it when the mode leaves XY, and returns the mode to YT when the user
// closes that window.
#include <functional>

#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_obj.h"
#include "runtime_utils/hook_members.h"

class kel_window;

// Makes the XY waveform dock window; empty until that window is built (no window opens).
struct XyWindowFactory {
    std::function<kel_window*()> make;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = XyWindowFactory;
        OSC_FILLS(make);
    }
};
// The maker the main screen's windows installed.
XyWindowFactory& xy_window_factory();

class kel_timebase_mode : public kel_obj {
public:
    kel_timebase_mode();
    ~kel_timebase_mode() override;
    void refresh();
    // The open XY window (at most one), null when none.
    static kel_window* get_xy_window() { return xy_window; }

private:
    void cb_update(kas_event_t* e);
    void on_xy_window_deleted(kas_event_t* e);
    kel_deferred refresh_step{this, [this] { refresh(); }};
    static inline kel_window* xy_window = nullptr;
};
