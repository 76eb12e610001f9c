#include "ui/10_3_inch/factory/kel_cali_dialog_win.h"

#include <cstring>
#include <mutex>

#include "core/calibrate/Calibration.h"
#include "data/language/dialog_content.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {

std::mutex g_mtx;  // leaf lock: the instance pointer
kel_cali_dialog_win* g_instance = nullptr;

std::string dialog_text(const char* key) { return get_dialog_content_by_key(key); }

bool running() {
    Calibration* c = get_calibration();
    return c && c->is_calibrating();
}

} // namespace

kel_cali_dialog_win* kel_cali_dialog_win::instance() {
    std::lock_guard<std::mutex> g(g_mtx);
    return g_instance;
}

bool kel_cali_dialog_win::open(int kind) {
    std::lock_guard<std::mutex> g(g_mtx);
    if (g_instance)
        return false;
    g_instance = new kel_cali_dialog_win(kind);
    return true;
}

bool kel_cali_dialog_win::open_started(int kind) {
    if (!open(kind))
        return false;
    kel_cali_dialog_win* d = instance();
    d->set_cancel_hidden(true);
    d->hide_help_btn();
    if (d->ok_btn && d->ok_btn->obj)
        lv_obj_align(d->ok_btn->obj, LV_ALIGN_BOTTOM_MID, 0, -10);
    return true;
}

kel_cali_dialog_win::kel_cali_dialog_win(int kind) : kel_dialog_win("cali", "calibation"), kind_(kind) {
    if (Calibration* c = get_calibration()) {
        message_label->add_event(get_event_update(), this, &kel_cali_dialog_win::on_calibration_update);
        c->bind_calibration_status(message_label);
    }
    const std::string t = dialog_text("DIALOG_CONTENT_CALIBRATION");
    if (!t.empty())
        set_title(t.c_str());
    set_message(dialog_text("DIALOG_CONTENT_REMOVE_ALL_SIGNALS"));
}

kel_cali_dialog_win::~kel_cali_dialog_win() {
    std::lock_guard<std::mutex> g(g_mtx);
    if (g_instance == this)
        g_instance = nullptr;
}

bool kel_cali_dialog_win::on_confirm() {
    set_ok_hidden(true);
    if (cancel_btn && cancel_btn->obj)
        lv_obj_align(cancel_btn->obj, LV_ALIGN_BOTTOM_MID, 0, -30);
    // A start the core refuses (one already runs) leaves the dialog waiting for that one.
    if (Calibration* c = get_calibration()) {
        if (kind_ == kSelfCalibration)
            c->request_auto_cali();
        else if (kind_ == kThresholds)
            c->request_la_cali();
        else if (kind_ == kType8)
            c->request_mode_8();
    }
    set_message(dialog_text("DIALOG_CONTENT_CALIBRATING"));
    set_cancel_hidden(true);
    hide_help_btn();
    return true;
}

bool kel_cali_dialog_win::on_cancel() {
    if (!running())
        close();
    return true;
}

void kel_cali_dialog_win::on_close() {
    if (running())
        return;
    if (Calibration* c = get_calibration())
        if (c->get_calibration_mode() != 0)
            c->stop_calibration();
}

void kel_cali_dialog_win::on_help() {
    close();
    if (const auto& f = get_help_services().open_help)
        f("UTLITY");
}

// The core sets the status when a calibration starts and clears it, notifying, at its end.
void kel_cali_dialog_win::on_calibration_update(kas_event_t*) {
    if (!running())
        close();
}
