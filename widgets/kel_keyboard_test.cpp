#include "widgets/kel_keyboard_test.h"

#include "core/hardware/HW_TaskManager.h"
#include "base/console_log.h"
#include "board/api/KeyPanel.h"
#include "data/language/LanguageDialogContent.h"
#include "core/panel_leds/PanelLedControl.h"
#include "core/hardware/hw_command_table.h"
#include "data/lvgl_interface/kas_event.h"
#include "data/lvgl_interface/kel_label.h"
#include "plugins/utility/kel_utility_control.h"
#include "widgets/keyboard_test_table.h"
#include "toolkit/lvgl.h"

#include <mutex>
#include <string>

namespace {
// Recursive: closing a screen while holding it runs its delete handler, which takes it again.
std::recursive_mutex g_mtx;
kel_keyboard_test* g_test = nullptr;

// The Run/Stop key's own LED, switched by the key panel itself.
constexpr std::uint8_t kRunStopLedCommand = 12;

std::string picture(const char* name) {
    return std::string(kPictureDir) + kKeyTestPictureDir + name + ".png";
}

void set_state(std::uint8_t v) { kel_utility_control::instance().set_keyboard_test_state(v, true); }

void run_stop_led(std::uint8_t on) {
    if (KeyPanel* kp = get_key_panel())
        kp->led_status_ctrl(kRunStopLedCommand, on);
}

bool is_led_record(int r) { return kKeyTestTable[r].type != key_test_record::key_only; }
} // namespace

kel_keyboard_test* kel_keyboard_test_new(kel_obj* parent, std::uint8_t mode) {
    std::lock_guard<std::recursive_mutex> l(g_mtx);
    if (g_test) {
        g_test->close();  // its delete handler clears g_test
        g_test = nullptr;
        return nullptr;
    }
    g_test = new kel_keyboard_test(parent, mode);
    return g_test;
}

bool kel_keyboard_test_is_open() {
    std::lock_guard<std::recursive_mutex> l(g_mtx);
    return g_test != nullptr;
}

void kel_keyboard_test_close() {
    std::lock_guard<std::recursive_mutex> l(g_mtx);
    if (g_test) {
        g_test->close();
        g_test = nullptr;
    }
}

kel_keyboard_test::kel_keyboard_test(kel_obj* parent, std::uint8_t m)
    : kel_img(parent, (std::string(kPictureDir) + kTestBackground).c_str()), mode(m) {
    if (PanelLedControl* leds = PanelLedControl::instance()) {
        leds->set_test_mode(true);
        leds->set_all_leds(false);
    }
    hw_push_command(kHwCmdIoAndLeds);
    run_stop_led(0);
    set_state(1);
    if (!obj)
        return;
    add_event(LV_EVENT_DELETE, this, &kel_keyboard_test::cb_deleted);

    const std::string title = LanguageDialogContent::instance().get_text("DIALOG_CONTENT_SELF_TEST_PROMPT");
    title_label = new kel_label(this, 16, title.c_str());
    title_label->set_pos(5, 100);
    title_label->set_width(400);
    lv_label_set_long_mode(title_label->obj, LV_LABEL_LONG_WRAP);
    hint_label = new kel_label(this, 16, "");
    hint_label->set_pos(5, (int16_t)(title_label->get_y() + title_label->get_height()));
    hint_label->set_width(400);
    lv_label_set_long_mode(hint_label->obj, LV_LABEL_LONG_WRAP);

    for (int r = 0; r < kKeyTestRecords; ++r) {
        const key_test_record& rec = kKeyTestTable[r];
        kel_img* img = new kel_img(this, picture(rec.img).c_str());
        img->set_pos(rec.x, rec.y);
        imgs_[r] = img;
        shown_[r] = rec.img;
        if (mode == 0)
            img->clear_flag(LV_OBJ_FLAG_CLICKABLE);
        if (rec.type != key_test_record::led_only)
            key_imgs.emplace(rec.key_id, img);
        if (rec.type != key_test_record::key_only)
            led_imgs.emplace(rec.led_id, img);
        if (rec.type == key_test_record::led_only && mode == 0)
            img->set_hidden(true);
    }

    if (mode == 0) {
        hint_label->set_text(LanguageDialogContent::instance().get_text("DIALOG_CONTENT_KEY_TEST_PROMT").c_str());
        add_event(LV_EVENT_KEY, this, &kel_keyboard_test::cb_event_key);
    } else {
        hint_label->set_text(LanguageDialogContent::instance().get_text("DIALOG_CONTENT_LED_TEST_PROMT").c_str());
        for (int r = 0; r < kKeyTestRecords; ++r) {
            if (!is_led_record(r))
                continue;
            show(r, kKeyTestTable[r].led_off);
            imgs_[r]->add_event(LV_EVENT_CLICKED, this, &kel_keyboard_test::cb_clicked);
        }
        add_event(LV_EVENT_KEY, this, &kel_keyboard_test::cb_rotate);
    }
    lv_group_focus_obj(obj);
}

kel_keyboard_test::~kel_keyboard_test() = default;

const char* kel_keyboard_test::record_picture(int record) const {
    return (record >= 0 && record < kKeyTestRecords && shown_[record]) ? shown_[record] : "";
}

void kel_keyboard_test::show(int record, const char* name) {
    if (!imgs_[record] || !name)
        return;
    imgs_[record]->set_src(picture(name).c_str());
    shown_[record] = name;
}

void kel_keyboard_test::cb_deleted(kas_event_t*) {
    {
        std::lock_guard<std::recursive_mutex> l(g_mtx);
        if (g_test == this)
            g_test = nullptr;
    }
    set_state(0);
    if (PanelLedControl* leds = PanelLedControl::instance()) {
        leds->set_test_mode(false);
        leds->set_led(KAE_LED_KNOB_A, false);
    }
    hw_push_command(kHwCmdIoAndLeds);
}

bool kel_keyboard_test::handle_key_exit(std::uint32_t key) {
    if (key != KAE_KEY_RUN_STOP) {
        run_stop_count_ = 0;
        return false;
    }
    if (++run_stop_count_ < 3)
        return false;
    run_stop_count_ = 0;
    std::lock_guard<std::recursive_mutex> l(g_mtx);
    if (g_test == this)
        g_test = nullptr;
    close();  // the delete handler restores the cell, the LED mode and the knob LED
    return true;
}

void kel_keyboard_test::cb_event_key(kas_event_t*) {
    handle_key(lv_indev_get_key(lv_indev_get_act()) & 0xFFFF);
}

void kel_keyboard_test::handle_key(std::uint32_t key) {
    if (handle_key_exit(key))
        return;
    for (int r = 0; r < kKeyTestRecords; ++r) {
        const key_test_record& rec = kKeyTestTable[r];
        if (rec.type == key_test_record::led_only || rec.key_id != (int)key)
            continue;
        if (key_imgs.find(rec.key_id) == key_imgs.end()) {
            DEBUG_PRINT("key_value:%d not find img\n", (int)key);
            return;
        }
        key_state_[r] ^= 1;
        show(r, key_state_[r] ? rec.img_check : rec.img);
        return;
    }
}

void kel_keyboard_test::all_leds_off() {
    if (PanelLedControl* leds = PanelLedControl::instance())
        leds->set_all_leds(false);
    for (int r = 0; r < kKeyTestRecords; ++r)
        if (is_led_record(r)) {
            led_state_[r] = 0;
            show(r, kKeyTestTable[r].led_off);
        }
}

void kel_keyboard_test::cb_rotate(kas_event_t*) { handle_rotate(lv_indev_get_key(lv_indev_get_act()) & 0xFFFF); }

void kel_keyboard_test::handle_rotate(std::uint32_t key) {
    if (handle_key_exit(key))
        return;
    if (key != KAE_KEY_KNOB_A_LEFT && key != KAE_KEY_KNOB_A_RIGHT)
        return;
    led_pos += key == KAE_KEY_KNOB_A_LEFT ? -1 : 1;
    if (led_pos < 0)
        led_pos = kLedPosAllOn;
    else if (led_pos > kLedPosAllOn)
        led_pos = 0;
    all_leds_off();
    PanelLedControl* leds = PanelLedControl::instance();
    if (led_pos == kLedPosAllOff) {
        hw_push_command(kHwCmdIoAndLeds);
        run_stop_led(0);
        return;
    }
    if (led_pos == kLedPosAllOn) {
        if (leds)
            leds->set_all_leds(true);
        for (int r = 0; r < kKeyTestRecords; ++r)
            if (is_led_record(r)) {
                led_state_[r] = 1;
                show(r, kKeyTestTable[r].led_on);
            }
        hw_push_command(kHwCmdIoAndLeds);
        return;
    }
    const int r = kLedRotateOrder[led_pos];
    led_state_[r] = 1;
    if (r == kRunStopRecord) {
        show(r, kRunStopStopPicture);
    } else {
        show(r, kKeyTestTable[r].led_on);
        if (leds)
            leds->set_led(kKeyTestTable[r].led_id, true);
    }
    hw_push_command(kHwCmdIoAndLeds);
    run_stop_led(r == kRunStopRecord ? 1 : 0);
}

void kel_keyboard_test::cb_clicked(kas_event_t* e) {
    lv_obj_t* target = kas_event_get_current_target(e);
    for (int r = 0; r < kKeyTestRecords; ++r)
        if (imgs_[r] && imgs_[r]->obj == target)
            return handle_led_clicked(r);
}

void kel_keyboard_test::handle_led_clicked(int r) {
    if (obj)
        lv_group_focus_obj(obj);
    if (r < 0 || r >= kKeyTestRecords || !is_led_record(r))
        return;
    const key_test_record& rec = kKeyTestTable[r];
    led_state_[r] ^= 1;
    show(r, led_state_[r] ? rec.led_on : rec.led_off);
    if (PanelLedControl* leds = PanelLedControl::instance())
        leds->set_led(rec.led_id, led_state_[r] != 0);
    hw_push_command(kHwCmdIoAndLeds);
    for (int p = 0; p < (int)kLedRotateOrder.size(); ++p)
        if (kKeyTestTable[kLedRotateOrder[p]].led_id == rec.led_id) {
            led_pos = p;
            break;
        }
}
