#include "ui/10_3_inch/utility/kel_powerctl_dialog_win.h"

#include <cstdio>
#include <mutex>

#include "data/language/LanguageDialogContent.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_keyboard_test.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/utility/kel_screen_test.h"
#include "widgets/kel_touch_test.h"
#include "toolkit/lvgl.h"
#include "core/utils/power_control.h"
#include "ui/10_3_inch/utility/utility_timer.h"

namespace {

std::mutex g_mtx;  // leaf lock: the instance pointer
kel_powerctl_dialog_win* g_instance = nullptr;
kel_img* g_screen = nullptr;
// The power-off screen's worker lives until the system halts.
Timer* g_power_off_screen_timer = nullptr;

std::string text(const char* key) { return LanguageDialogContent::instance().get_text(key); }

} // namespace

std::function<void()>& kel_powerctl_dialog_win::power_off_action() {
    static std::function<void()> f = [] { PowerControl::instance().power_off(true); };
    return f;
}

kel_obj* kel_powerctl_dialog_win::power_off_screen() { return g_screen; }

kel_powerctl_dialog_win* kel_powerctl_dialog_win::instance() {
    std::lock_guard<std::mutex> g(g_mtx);
    return g_instance;
}

bool kel_powerctl_dialog_win::new_instance() {
    {
        std::lock_guard<std::mutex> g(g_mtx);
        if (g_instance)
            return false;
    }
    kel_touch_test_close();
    kel_screen_test::close_instance();
    kel_keyboard_test_close();
    auto* d = new kel_powerctl_dialog_win();
    std::lock_guard<std::mutex> g(g_mtx);
    g_instance = d;
    return true;
}

kel_powerctl_dialog_win::kel_powerctl_dialog_win()
    : kel_dialog_win("power control", "power off"), countdown_(std::make_unique<Timer>()) {
    const std::string t = text("DIALOG_CONTENT_POWER_OFF");
    if (!t.empty())
        set_title(t.c_str());
    const std::string m = text("DIALOG_CONTENT_POWER_OFF_CONFIRM");
    if (!m.empty())
        set_message(m);
    PowerControl& pc = PowerControl::instance();
    // Each opening counts from the start.
    pc.set_timeout(kCountdown, false);
    pc.bind_timeout(this);
    set_countdown_text(kCountdown);
    set_ok_width(120);
    set_cancel_width(120);
    add_event(get_event_update(), this, &kel_powerctl_dialog_win::on_countdown_update);
    countdown_->start(kTickMs, [this] { on_tick(); });
}

kel_powerctl_dialog_win::~kel_powerctl_dialog_win() {
    {
        std::lock_guard<std::mutex> g(g_mtx);
        if (g_instance == this)
            g_instance = nullptr;
    }
    // No tick may run once the dialog is gone.
    countdown_->stop();
    PowerControl::instance().unbind_timeout(this);
}

void kel_powerctl_dialog_win::set_countdown_text(unsigned n) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s( %u )", text("DIALOG_CONTENT_OK").c_str(), n);
    set_ok_text(buf);
}

// Countdown worker: only the cell; its notification reaches the dialog on the UI thread.
void kel_powerctl_dialog_win::on_tick() {
    PowerControl& pc = PowerControl::instance();
    const unsigned v = pc.get_timeout();
    if (v != 0)
        pc.set_timeout(v - 1, true);
}

void kel_powerctl_dialog_win::on_countdown_update(kas_event_t*) {
    const unsigned v = PowerControl::instance().get_timeout();
    if (v != 0) {
        set_countdown_text(v);
        return;
    }
    countdown_->stop();
    show_power_off_screen();
    close();
}

bool kel_powerctl_dialog_win::on_confirm() {
    countdown_->stop();
    set_ok_hidden(true);
    if (cancel_btn && cancel_btn->obj)
        lv_obj_align(cancel_btn->obj, LV_ALIGN_BOTTOM_MID, 0, -30);
    show_power_off_screen();
    close();
    return true;
}

bool kel_powerctl_dialog_win::on_cancel() {
    countdown_->stop();
    PowerControl::instance().power_off(false);
    close();
    return true;
}

void kel_powerctl_dialog_win::on_close() {
    countdown_->stop();
    PowerControl::instance().power_off(false);
}

void kel_powerctl_dialog_win::show_power_off_screen() {
    g_screen = new kel_img(gScreen_top(), kPowerOffLogo);
    auto* label = new kel_label(g_screen, 20, text("DIALOG_CONTENT_POWER_OFF_PROMPT").c_str());
    if (label->obj)
        lv_obj_align(label->obj, LV_ALIGN_BOTTOM_MID, 0, -150);
    // One confirmation only: a second one would wait for the locks the first one keeps.
    // A second confirmation restarts the one timer (lives for the process) rather than leaving
    // the first one running unowned.
    if (!g_power_off_screen_timer)
        g_power_off_screen_timer = new Timer();
    g_power_off_screen_timer->start(kPowerOffDelayMs, [] {
        if (auto& f = power_off_action())
            f();
    }, true);
}
