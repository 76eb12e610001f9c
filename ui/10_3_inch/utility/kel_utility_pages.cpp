#include "ui/10_3_inch/utility/kel_utility_pages.h"

#include <cstdio>

#include "core/autoset/AutoSetControl.h"
#include "base/console_log.h"
#include "core/mso/fpga_self_test.h"
#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/factory/kel_cali_dialog_win.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "ui/10_3_inch/utility/kel_factory_restore_dialog_win.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_switch.h"
#include "data/language/language_package.h"
#include "core/utils/power_control.h"
#include "base/run_switches.h"
#include "core/utils/system_info_control.h"
#include "data/language/utility_basic_control.h"

namespace {

constexpr const char* kSoftwareVersion = "V1.00.0035";
constexpr const char* kBuildTime = "2025-06-09 09:17:38";
constexpr int kPowerOnDefault = 1;

bool debug_on() { return get_run_switches()->enUart != 0; }


} // namespace

std::string get_software_version() {
    std::string v = kSoftwareVersion;
    if (debug_on())
        v += std::string(" Time:") + kBuildTime;
    return v;
}

// ---------------------------------------------------------------------------- about

kel_utility_about::kel_utility_about(kel_obj* parent) : kel_utility(parent, "ABOUT", 400, 600) { build(); }

void kel_utility_about::build() {
    const system_info_control* info = get_system_info_control();
    std::string hw = info ? info->get_hw_version() : std::string();
    if (debug_on()) {
        const FpgaInfoTable& t = get_fpga_info_table();
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s   Time:%.x-%x-%x %x:%x:%x", hw.c_str(), t.value[0], t.value[1], t.value[2],
                      t.value[3], t.value[4], t.value[5]);
        hw = buf;
    }
    const std::string rows[5] = {product_name(info), info && info->get_serial_number() ? info->get_serial_number() : "",
                                 get_software_version(), hw,
                                 PowerControl::board_version_text(PowerControl::instance().get_board_version())};
    for (int i = 0; i < 5; ++i) {
        auto* caption = new kel_label(this, 16, entry_text(i));
        caption->set_pos(30, (int16_t)(50 + 40 * i));
        values[i] = new kel_label(this, 16, rows[i].c_str());
        values[i]->set_pos((int16_t)(utility_right_of(caption) + 10), caption->get_y());
    }
}

// ---------------------------------------------------------------------------- basic settings

kel_utility_basic_set::kel_utility_basic_set(kel_obj* parent) : kel_utility(parent, "BASIC_SET", 400, 600) {
    build();
    utility_basic_control& b = utility_basic_control::instance();
    language->set_selected(b.get_language());
    beep->set_checked(b.get_voice_status() != 0);
    expand->set_selected(b.get_expand_status());
}

int kel_utility_basic_set::real_lang() {
    DEBUG_PRINT("real_lang: start");
    const language_package* table = get_language_table();
    int n = 0;
    for (int i = 0; i < 10; ++i) {
        if (!table[i].valid || table[i].name[0] == '\0')
            continue;
        std::string& shown = language_names[n];
        shown = table[i].name;
        shown.erase(shown.find_last_not_of("\r\n") + 1);
        item_texts[n++] = shown.c_str();
        DEBUG_PRINT("real_lang: name = %s, path = %s\r\n", table[i].name, table[i].path);
    }
    return n;
}

void kel_utility_basic_set::build() {
    utility_basic_control& b = utility_basic_control::instance();
    const int langs = real_lang();
    language = new kel_drop_btn_title(this, entry_text(0), langs, item_texts, 1, 140, 0);
    language->set_pos(30, 50);
    b.bind_language(language);
    language->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_utility_basic_set::cb_language);
    language->add_event(get_event_update(), this, &kel_utility_basic_set::on_language_update);

    restore = new kel_btn(this);
    restore->set_img_width(200);  // one picture 200 wide, not the default one repeated
    restore->set_text(entry_text(1));
    restore->align_label(LV_ALIGN_RIGHT_MID, -10, 0);
    restore->set_pos((int16_t)(utility_right_of(language) + 100), 234);
    restore->add_event(LV_EVENT_CLICKED, this, &kel_utility_basic_set::cb_restore);

    beep = new kel_switch(this, entry_text(2), 0);
    beep->set_pos(language->get_x(), (int16_t)(utility_bottom_of(language) + 20));
    b.bind_voice_status(beep);
    beep->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_utility_basic_set::cb_beep);
    beep->add_event(get_event_update(), this, &kel_utility_basic_set::on_beep_update);

    int n = entry_choices(3);
    power_on = new kel_drop_btn_title(this, entry_text(3), n, item_texts, 1, 140, 0);
    power_on->set_pos((int16_t)(utility_right_of(language) + 100), beep->get_y());
    power_on->set_hidden(true);
    b.bind_power_on_status(power_on);
    power_on->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_utility_basic_set::cb_power_on);
    power_on->add_event(get_event_update(), this, &kel_utility_basic_set::on_power_on_update);

    n = entry_choices(4);
    expand = new kel_one_check_box(this, entry_text(4), n, item_texts, 1, 0);
    expand->set_pos(beep->get_x(), (int16_t)(utility_bottom_of(beep) + 20));
    b.bind_expand_status(expand);
    expand->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_utility_basic_set::cb_expand);
    expand->add_event(get_event_update(), this, &kel_utility_basic_set::on_expand_update);
}

void kel_utility_basic_set::cb_language(kas_event_t*) {
    utility_basic_control::instance().set_language((std::uint8_t)language->get_selected(), true);
}
void kel_utility_basic_set::on_language_update(kas_event_t*) {
    language->set_selected(utility_basic_control::instance().get_language());
}
void kel_utility_basic_set::cb_restore(kas_event_t*) { kel_factory_restore_dialog_win::new_instance(); }
void kel_utility_basic_set::cb_beep(kas_event_t*) {
    // Quietly: no other observer needs the beep.
    utility_basic_control::instance().set_voice_status(beep->is_checked() ? 1 : 0, false);
}
void kel_utility_basic_set::on_beep_update(kas_event_t*) {
    beep->set_checked(utility_basic_control::instance().get_voice_status() != 0);
}
void kel_utility_basic_set::cb_power_on(kas_event_t*) {
    const int sel = power_on->get_selected();
    DEBUG_PRINT("power on state = %d\r\n", sel);
    utility_basic_control::instance().set_power_on_status((std::uint8_t)(sel >= 0 && sel < 3 ? sel : kPowerOnDefault),
                                                          true);
}
// The board hears of every change from the screen's power-on watcher, page or not.
void kel_utility_basic_set::on_power_on_update(kas_event_t*) {
    power_on->set_selected(utility_basic_control::instance().get_power_on_status());
}
void kel_utility_basic_set::cb_expand(kas_event_t*) {
    utility_basic_control::instance().set_expand_status((std::uint8_t)expand->get_selected(), true);
}
void kel_utility_basic_set::on_expand_update(kas_event_t*) {
    expand->set_selected(utility_basic_control::instance().get_expand_status());
}

// ---------------------------------------------------------------------------- self calibration

kel_utility_auto_cal::kel_utility_auto_cal(kel_obj* parent) : kel_utility(parent, "AUTO_CAL", 400, 600) {
    start = new kel_btn(this);
    // The picture itself is widened: an object wider than its picture repeats it side by side.
    start->set_img_width(200);
    start->set_text(entry_text(0));
    start->set_pos(30, 50);
    start->add_event(LV_EVENT_CLICKED, this, &kel_utility_auto_cal::cb_start);
}

void kel_utility_auto_cal::cb_start(kas_event_t*) { kel_cali_dialog_win::open(kel_cali_dialog_win::kSelfCalibration); }

// ---------------------------------------------------------------------------- auto set

namespace {
// Box k shows group k and the option of this index of AutoSetControl (0 channel, 1 trigger,
// 2 acquire, 3 signal).
constexpr int kBoxOption[4] = {0, 2, 1, 3};

int option_value(AutoSetControl* a, int option) {
    switch (option) {
    case 0: return a->get_auto_channel();
    case 1: return a->get_auto_trigger();
    case 2: return a->get_auto_acquire();
    default: return a->get_auto_signal();
    }
}
void set_option(AutoSetControl* a, int option, int v) {
    switch (option) {
    case 0: a->set_auto_channel(v, true); break;
    case 1: a->set_auto_trigger(v, true); break;
    case 2: a->set_auto_acquire(v, true); break;
    default: a->set_auto_signal(v, true); break;
    }
}
} // namespace

kel_utility_auto_set::kel_utility_auto_set(kel_obj* parent) : kel_utility(parent, "AUTO_SET", 400, 600) {
    AutoSetControl* a = get_auto_set_controller();
    for (int k = 0; k < 4; ++k) {
        const int n = entry_choices(k);
        boxes[k] = new kel_one_check_box(this, entry_text(k), n, item_texts, 1, 0);
        if (k == 0)
            boxes[k]->set_pos(30, 50);
        else
            boxes[k]->set_pos(boxes[k - 1]->get_x(), (int16_t)(utility_bottom_of(boxes[k - 1]) + 20));
        if (a)
            a->bind_option(kBoxOption[k], boxes[k]);
        using handler = void (kel_utility_auto_set::*)(kas_event_t*);
        const handler changed_of[4] = {&kel_utility_auto_set::cb_changed0, &kel_utility_auto_set::cb_changed1,
                                       &kel_utility_auto_set::cb_changed2, &kel_utility_auto_set::cb_changed3};
        boxes[k]->add_event(LV_EVENT_VALUE_CHANGED, this, changed_of[k]);
        boxes[k]->add_event(get_event_update(), this, &kel_utility_auto_set::on_update);
    }
    select_all();
}

kel_utility_auto_set::~kel_utility_auto_set() {
    if (AutoSetControl* a = get_auto_set_controller())
        for (int k = 0; k < 4; ++k)
            a->unbind_option(kBoxOption[k], boxes[k]);
}

void kel_utility_auto_set::select_all() {
    AutoSetControl* a = get_auto_set_controller();
    if (!a)
        return;
    for (int k = 0; k < 4; ++k)
        boxes[k]->set_selected(option_value(a, kBoxOption[k]));
}

void kel_utility_auto_set::changed(int k) {
    if (AutoSetControl* a = get_auto_set_controller())
        set_option(a, kBoxOption[k], boxes[k]->get_selected());
}
void kel_utility_auto_set::cb_changed0(kas_event_t*) { changed(0); }
void kel_utility_auto_set::cb_changed1(kas_event_t*) { changed(1); }
void kel_utility_auto_set::cb_changed2(kas_event_t*) { changed(2); }
void kel_utility_auto_set::cb_changed3(kas_event_t*) { changed(3); }

void kel_utility_auto_set::on_update(kas_event_t*) { select_all(); }
