#pragma once
// An invisible object of the main screen. Built once, it writes the restored measurement
// settings back (item list and switches made consistent, counter precision and add mask, the
// rear AUX output's users), then keeps the snapshot window, the result area and the time-trend
// window in step with "snap_is_on", "meas_is_on" and "trend_is_on[0]". The windows open and
// close on the next UI timer pass, outside the cell notification that asked for it (closing
// takes the UI lock, which ranks before the cells').
#include <memory>

#include "data/lvgl_interface/kel_widget.h"

class kel_deferred;
class kel_label;

class kel_meas_win_monitor : public kel_widget {
public:
    explicit kel_meas_win_monitor(kel_obj* parent);
    ~kel_meas_win_monitor() override;

    void sync_windows();
    void sync_trend();

    kel_label* window_watch = nullptr;
    kel_label* trend_watch = nullptr;

private:
    void cb_window(kas_event_t*);
    void cb_trend(kas_event_t*);

    std::unique_ptr<kel_deferred> window_step;
    std::unique_ptr<kel_deferred> trend_step;
};
