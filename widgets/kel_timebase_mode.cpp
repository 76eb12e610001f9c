#include "widgets/kel_timebase_mode.h"

#include "core/horizontal/XControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_cont.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_window.h"
#include "toolkit/lvgl.h"

namespace {
constexpr uint8_t kModeYT = 0, kModeXY = 1;
}

XyWindowFactory& xy_window_factory() {
    static XyWindowFactory factory;
    return factory;
}

kel_timebase_mode::kel_timebase_mode() {
    set_lv_obj(lv_img_create(gScreen()->obj), true, true);
    set_hidden(true);
    add_event(get_event_update(), this, &kel_timebase_mode::cb_update);
    if (XControl* x = get_x_controller()) {
        x->bind_timebase_mode(this);
        refresh();
    }
}

kel_timebase_mode::~kel_timebase_mode() = default;

// The update event arrives while the cell updates are drained; opening and closing windows
// waits for the next UI cycle, outside that drain.
void kel_timebase_mode::cb_update(kas_event_t*) {
    refresh_step.request();
}

void kel_timebase_mode::refresh() {
    XControl* x = get_x_controller();
    if (!x)
        return;
    const uint8_t mode = x->get_timebase_mode();
    if (mode == kModeYT) {
        if (xy_window) {
            kel_window* w = xy_window;
            xy_window = nullptr; // closing by mode is no request to return to YT
            w->close();
        }
    } else if (mode == kModeXY && !xy_window) {
        auto& make = xy_window_factory().make;
        kel_window* w = make ? make() : nullptr;
        if (!w)
            return;
        xy_window = w;
        w->add_event(LV_EVENT_DELETE, this, &kel_timebase_mode::on_xy_window_deleted);
        auto* cont = new kel_dock_cont(w);
        cont->append_to_root_cont();
    }
}

void kel_timebase_mode::on_xy_window_deleted(kas_event_t*) {
    if (!xy_window)
        return;
    xy_window = nullptr;
    if (XControl* x = get_x_controller())
        x->set_timebase_mode(kModeYT, true);
}
