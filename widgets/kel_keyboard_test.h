#pragma once
// The front-panel test screen: a picture of the panel on which, in key mode, every pressed key
// is marked (a second press clears it), and in LED mode knob A steps the panel LEDs one by one
// or a touched LED picture toggles its LED. Three Run/Stop presses in a row end it. While it is
// open the cell "keyboard_test_state" is 1 and the LEDs belong to the test.
#include <cstdint>
#include <map>

#include "data/lvgl_interface/kel_img.h"

class kel_label;

class kel_keyboard_test : public kel_img {
public:
    kel_keyboard_test(kel_obj* parent, std::uint8_t mode);
    ~kel_keyboard_test() override;
    // The screen keeps the input focus: key-panel keys must reach it.
    void on_focused(kas_event_t*) override {}

    std::uint8_t mode = 0;  // 0 key test, 1 LED test
    int led_pos = -1;
    std::map<int, kel_img*> key_imgs;
    std::map<int, kel_img*> led_imgs;
    kel_label* title_label = nullptr;
    kel_label* hint_label = nullptr;

    // One key code in key mode / in LED mode, as LV_EVENT_KEY brings it.
    void handle_key(std::uint32_t key);
    void handle_rotate(std::uint32_t key);
    // A touched LED picture of record `record` (LED mode).
    void handle_led_clicked(int record);
    // The picture shown by a record's image (its path below the pictures folder), "" without.
    const char* record_picture(int record) const;

private:
    // Ends the test on the third Run/Stop press in a row; true when it did.
    bool handle_key_exit(std::uint32_t key);
    void cb_event_key(kas_event_t* e);
    void cb_rotate(kas_event_t* e);
    void cb_clicked(kas_event_t* e);
    void cb_deleted(kas_event_t*);
    void show(int record, const char* picture);
    void all_leds_off();

    kel_img* imgs_[58] = {};
    const char* shown_[58] = {};
    std::uint8_t key_state_[58] = {};
    std::uint8_t led_state_[58] = {};
    int run_stop_count_ = 0;
};

// Opens a key test (mode 0) or LED test (mode 1) under parent; when one is open it is closed
// instead and null returned.
kel_keyboard_test* kel_keyboard_test_new(kel_obj* parent, std::uint8_t mode);
bool kel_keyboard_test_is_open();
void kel_keyboard_test_close();
