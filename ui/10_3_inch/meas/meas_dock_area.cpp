#include "ui/10_3_inch/meas/meas_dock_area.h"

#include "base/console_log.h"
#include "widgets/kel_dock_cont.h"
#include "widgets/kel_full_window.h"
#include "core/measure/kel_meas_control.h"

void meas_dock_area_set_height(std::int16_t h) {
    if (!root_dock_cont)
        return;
    int16_t x, y, w, old_h;
    root_dock_cont->get_pos_size(&x, &y, &w, &old_h);
    root_dock_cont->set_pos_size(x, y, w, h);
    root_dock_cont->update();
    // A docked window takes the new height and keeps its width from the area.
    kel_full_window::relayout_all();
}

void meas_dock_area_release(const char* who) {
    kel_meas_control& m = kel_meas_control::instance();
    if (!m.model() || m.get_snap_is_on() || m.get_meas_is_on())
        return;
    // The closing window's name stands in the line's header.
    if (OSC_LOG_ON())
        log_header(LogKind::warning, __FILE__, who, __LINE__);
    log_warning("close meas window...\n");
    if (root_dock_cont) {
        root_dock_cont->execute_def_pos_size();
        root_dock_cont->update();
        kel_full_window::relayout_all();
    }
}
