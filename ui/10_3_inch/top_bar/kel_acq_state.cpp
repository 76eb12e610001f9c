#include "ui/10_3_inch/top_bar/kel_acq_state.h"

#include "core/acquire/AcquireControl.h"
#include "core/trigger/TriggerControl.h"
#include "core/horizontal/XControl.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

namespace {
const char* const kStatePics[10] = {"stop.png", "armed.png", "ready.png", "triged.png", "auto.png",
                                    "scan.png", "reset.png", "play.png",  "image.png",  "record.png"};
constexpr int kSweepSingle = 2, kSweepAuto = 0, kRunRequest = 6, kStatusScan = 5;
} // namespace

kel_acq_state::kel_acq_state(kel_obj* parent) : kel_img(parent, (std::string(kAcqStateDir) + "auto.png").c_str()) {
    pic = "auto.png";
    create_items();
}

void kel_acq_state::create_items() {
    AcquireControl* a = get_acquire_controller();
    if (!a) {
        ERROR_HEADER();
        log_error("acq_sys is NULL\r\n");
        return;
    }
    a->bind_acq_status(this);
    if (XControl* x = get_x_controller())
        x->bind_roll_en(this);
    add_event(get_event_update(), this, &kel_acq_state::cb_update);
    add_event(LV_EVENT_CLICKED, this, &kel_acq_state::cb_click);
    update();
}

void kel_acq_state::update() {
    AcquireControl* a = get_acquire_controller();
    if (!a) {
        ERROR_HEADER();
        log_error("acq_sys is NULL\r\n");
        return;
    }
    const int s = static_cast<int>(a->get_acq_status());
    std::string next;
    if (s < 0 || s > 9) {
        next = "stop.png";
    } else if (s == kStatusScan) {
        XControl* x = get_x_controller();
        next = x && x->get_roll_en() ? "roll.png" : "scan.png";
    } else {
        next = kStatePics[s];
    }
    if (next != pic) {
        pic = next;
        set_src((std::string(kAcqStateDir) + pic).c_str());
    }
}

void kel_acq_state::on_click() {
    AcquireControl* a = get_acquire_controller();
    if (!a)
        return;
    if (static_cast<int>(a->get_acq_status()) != 0) {
        a->stop();
        return;
    }
    if (TriggerControl* t = get_trigger_controller(); t && t->get_trigger_mode(0) == kSweepSingle)
        t->set_trigger_mode(0, kSweepAuto, true);
    a->run(kRunRequest);
}
