#include "ui/10_3_inch/bott_bar/kel_status_bar.h"

#include "board/api/HotplugCheck.h"
#include "board/api/UdiskCheck.h"
#include "ui/10_3_inch/bott_bar/bott_bar_links.h"
#include "base/global_mutexes.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "core/utils/kel_status_bar_control.h"
#include "plugins/storage/kel_storage_control.h"
#include "ui/10_3_inch/fan/kel_temper_state.h"
#include "data/lvgl_interface/kel_widget.h"
#include "platform/local_time.h"
#include "toolkit/lvgl.h"
#include "platform/mono_clock.h"
#include "base/named_lock.h"
#include "plugins/storage/storage.h"
#include "platform/sys_path.h"
#include "base/ThreadNameRegistry.h"
#include "board/api/utility_network_control.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string pic(const char* name) { return std::string(kStatusBarDir) + name; }

// Set and cleared on the UI thread, which holds "mtx_lvgl" (destruction runs there too, under
// the cell lock, so the destructor does not take "mtx_lvgl" itself); the clock thread reads it
// with "mtx_lvgl" held.
std::atomic<kel_status_bar*> g_bar{nullptr};

struct ClockThread {
    std::thread th;
    std::atomic<bool> run{false};
};
ClockThread& clock_thread() {
    static ClockThread t;
    return t;
}

void time_update_func() {
    register_thread_name("time_update_func");
    while (clock_thread().run.load()) {
        kel_status_bar::clock_step();
        osc::sleep_ms(1000);
    }
}

void start_clock_thread() {
    ClockThread& t = clock_thread();
    if (t.run.exchange(true))
        return;
    t.th = std::thread(time_update_func);
}

// The paths every save and export follows: the local folders, or the disk's root.
void set_all_paths(bool usb, const std::string& disk) {
    kel_storage_control& s = kel_storage_control::instance();
    const std::string pic_path = usb ? disk : "Local:/picture";
    const std::string wave = usb ? disk : "Local:/wave";
    const std::string setting = usb ? disk : "Local:/setting";
    s.set_img_save_path(pic_path.c_str(), unsigned(pic_path.size() + 1), true);
    s.set_wave_save_path(wave.c_str(), unsigned(wave.size() + 1), true);
    s.set_setting_save_path(setting.c_str(), unsigned(setting.size() + 1), true);
    const std::string plain = usb ? disk : "Local";
    const std::string waves = usb ? disk : "Local:/wave";
    bott_bar_links& l = get_bott_bar_links();
    for (auto* f : {&l.decode_export, &l.bode_export, &l.search_export, &l.power_export, &l.timing_export})
        if (*f)
            (*f)(plain.c_str());
    for (auto* f : {&l.ref_export, &l.pass_fail_export})
        if (*f)
            (*f)(waves.c_str());
}

} // namespace

kel_status_bar* current_status_bar() { return g_bar.load(); }

void stop_status_clock_thread() {
    ClockThread& t = clock_thread();
    if (!t.run.exchange(false))
        return;
    if (t.th.joinable())
        t.th.join();
}

bool status_clock_thread_running() { return clock_thread().run.load(); }

kel_status_bar::kel_status_bar(kel_obj* parent) : kel_img(parent, pic("status_bar_bg.png").c_str()) {
    stretch(101, 86);
    create_items();
    update_time();
    update_udisk_status();
    update_net_status();
}

kel_status_bar::~kel_status_bar() {
    kel_status_bar* self = this;
    g_bar.compare_exchange_strong(self, nullptr);
}

void kel_status_bar::create_items() {
    const uint32_t upd = get_event_update();
    usb_icon = new kel_img(this, pic("usb_on.png").c_str());
    usb_icon->set_pos(5, 5);
    HotplugCheck::instance().bind(HotplugCheck::UDISK, usb_icon);
    usb_icon->add_event(upd, this, &kel_status_bar::cb_udisk);
    usb_icon->add_flag(LV_OBJ_FLAG_CLICKABLE);
    usb_icon->add_event(LV_EVENT_CLICKED, this, &kel_status_bar::toggle_file_explorer);
    usb_icon->set_hidden(true);

    temperature = new kel_temper_state(this);
    temperature->set_pos(5, 5);

    net_icon = new kel_img(this, pic("no_net.png").c_str());
    net_icon->set_pos(60, 10);
    HotplugCheck::instance().bind(HotplugCheck::NETWORK, net_icon);
    utility_network_control::instance().bind_network_status(net_icon);
    net_icon->add_event(upd, this, &kel_status_bar::cb_net);
    net_icon->add_flag(LV_OBJ_FLAG_CLICKABLE);
    net_icon->add_event(LV_EVENT_CLICKED, this, &kel_status_bar::toggle_net_settings);

    clock_widget = new kel_widget(this);
    clock_widget->set_pos(0, 45);
    clock_widget->add_flag(LV_OBJ_FLAG_CLICKABLE);
    clock_widget->set_width(101);
    clock_widget->set_height(40);
    clock_widget->add_event(LV_EVENT_CLICKED, this, &kel_status_bar::toggle_calendar);
    time_label = new kel_label(clock_widget, 16, "");
    date_label = new kel_label(clock_widget, 16, "");
    if (time_label->obj)
        lv_obj_align(time_label->obj, LV_ALIGN_TOP_MID, 0, 0);
    if (date_label->obj)
        lv_obj_align(date_label->obj, LV_ALIGN_TOP_MID, 0, 20);

    g_bar.store(this);
    start_clock_thread();
}

void kel_status_bar::clock_step() {
    kel_status_bar_control& c = kel_status_bar_control::instance();
    if (!c.has_model() || c.get_clock_hold() != 0)
        return;
    named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "time_update_func");
    c.set_clock_tick(1, true);
    if (kel_status_bar* bar = g_bar.load())
        bar->update_time();
}

void kel_status_bar::update_time() {
    std::tm tm{};
    if (!osc::local_time(osc::wall_time(), &tm))
        return;
    char t[16], d[24];
    std::snprintf(t, sizeof t, "%d:%02d", tm.tm_hour, tm.tm_min);
    std::snprintf(d, sizeof d, "%04d/%02d/%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    time_label->set_text(t);
    date_label->set_text(d);
    if (time_label->obj)
        lv_obj_align(time_label->obj, LV_ALIGN_TOP_MID, 0, 0);
    if (date_label->obj)
        lv_obj_align(date_label->obj, LV_ALIGN_TOP_MID, 0, 20);
}

void kel_status_bar::update_udisk_status() {
    UdiskCheck& u = UdiskCheck::instance();
    const unsigned n = u.get_udisk_count();
    std::vector<udisk_info_t> info(n);
    if (n == 0 || !u.get_udisk_info(info.data(), n)) {
        usb_icon->set_hidden(true);
        set_all_paths(false, {});
        return;
    }
    usb_icon->set_hidden(false);
    set_all_paths(true, real_path_to_display(osc::sys_path(info.back().path)));
}

void kel_status_bar::update_net_status() { show_net_state(utility_network_control::instance().get_network_status()); }

void kel_status_bar::show_net_state(int s) {
    if (s == 1 || s == 2) {
        net_pic = s == 1 ? "net_off_nor.png" : "signal_4.png";
        net_icon->set_src(s == 1 ? pic("net_off_nor.png").c_str() : kWifiSignal4);
        if (kel_status_bar_control::instance().has_model() &&
            kel_status_bar_control::instance().get_auto_update_switch() == 1)
            kel_status_bar_control::instance().start_network_time_sync();
    } else if (s == 0) {
        net_pic = "no_net.png";
        net_icon->set_src(pic("no_net.png").c_str());
    }
}

void kel_status_bar::refresh_all() {
    update_time();
    update_udisk_status();
    update_net_status();
}

void kel_status_bar::toggle_file_explorer(kas_event_t*) {
    if (file_explorer) {
        kel_obj* f = file_explorer;
        file_explorer = nullptr;
        f->close();
        return;
    }
    if (auto& open = get_bott_bar_storage_links().open_file_explorer) {
        file_explorer = open();
        if (file_explorer)
            file_explorer->add_event(LV_EVENT_DELETE, this, &kel_status_bar::on_explorer_deleted);
    }
}

void kel_status_bar::on_explorer_deleted(kas_event_t*) { file_explorer = nullptr; }

void kel_status_bar::toggle_calendar(kas_event_t*) {
    if (auto& f = get_bott_bar_links().toggle_calendar)
        f(594, 30);
}

void kel_status_bar::toggle_net_settings(kas_event_t*) {
    bott_bar_links& l = get_bott_bar_links();
    if (l.device_type && l.device_type() == 1 && l.toggle_net_settings)
        l.toggle_net_settings();
}

bott_bar_links& get_bott_bar_links() {
    static bott_bar_links l;
    return l;
}

bott_bar_math_links& get_bott_bar_math_links() {
    static bott_bar_math_links l;
    return l;
}

bott_bar_storage_links& get_bott_bar_storage_links() {
    static bott_bar_storage_links l;
    return l;
}

bott_bar_digital_links& get_bott_bar_digital_links() {
    static bott_bar_digital_links l;
    return l;
}
