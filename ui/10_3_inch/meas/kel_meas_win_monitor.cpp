#include "ui/10_3_inch/meas/kel_meas_win_monitor.h"

#include "core/counter/kel_counter_control.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_deferred.h"
#include "plugins/dvm/kel_dvm_control.h"
#include "data/lvgl_interface/kel_label.h"
#include "core/measure/kel_meas_control.h"
#include "ui/10_3_inch/meas/kel_meas_custom.h"
#include "ui/10_3_inch/meas/kel_meas_snap.h"
#include "ui/10_3_inch/meas/kel_meas_time_trend_win.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/meas/meas_app_links.h"

kel_meas_win_monitor::kel_meas_win_monitor(kel_obj* parent)
    : kel_widget(parent), window_step(std::make_unique<kel_deferred>(this, [this] { sync_windows(); })),
      trend_step(std::make_unique<kel_deferred>(this, [this] { sync_trend(); })) {
    set_hidden(true);
    kel_meas_control& m = kel_meas_control::instance();
    if (m.model())
        m.check_custom_param();
    kel_counter_control& c = kel_counter_control::instance();
    c.update_precision();
    c.update_add_enable_status();
    const meas_app_links& l = get_meas_app_links();
    if (l.reapply_utility_aux_out)
        l.reapply_utility_aux_out();
    if (l.reapply_pass_fail_aux)
        l.reapply_pass_fail_aux();
    kel_dvm_control& d = kel_dvm_control::instance();
    d.set_aux_switch(d.get_aux_switch(), true);

    sync_windows();
    sync_trend();

    const uint32_t upd = get_event_update();
    window_watch = new kel_label(this, 12, "");
    window_watch->set_hidden(true);
    trend_watch = new kel_label(this, 12, "");
    trend_watch->set_hidden(true);
    if (MeasModel* md = m.model()) {
        m.bind_meas_is_on(window_watch);
        m.bind_snap_is_on(window_watch);
        md->trend_is_on->bind(trend_watch);
    }
    window_watch->add_event(upd, this, &kel_meas_win_monitor::cb_window);
    trend_watch->add_event(upd, this, &kel_meas_win_monitor::cb_trend);
}

kel_meas_win_monitor::~kel_meas_win_monitor() = default;

void kel_meas_win_monitor::cb_window(kas_event_t*) { window_step->request(); }
void kel_meas_win_monitor::cb_trend(kas_event_t*) { trend_step->request(); }

void kel_meas_win_monitor::sync_windows() {
    kel_meas_snap::sync_window(gScreen());
    kel_meas_custom::sync_window(gScreen());
}

void kel_meas_win_monitor::sync_trend() { kel_meas_time_trend_win::sync_window(MEAS_TREND_SLOT); }
