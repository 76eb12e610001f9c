#pragma once
// The full-screen colour test: red, green, blue, black, white in turn, one step per front-panel
// key; the third RUN/STOP press ends it. While it is open the main screen ignores the keys and
// the panel LEDs belong to the test.
#include <cstdint>

#include "data/lvgl_interface/kel_img.h"

class kel_label;

class kel_screen_test : public kel_img {
public:
    static constexpr int kColours = 5;
    static constexpr const char* kPictures[kColours] = {
        "/run/media/mmcblk0p7/oscillograph/picture_suc/self_test/screen_test/red.png",
        "/run/media/mmcblk0p7/oscillograph/picture_suc/self_test/screen_test/green.png",
        "/run/media/mmcblk0p7/oscillograph/picture_suc/self_test/screen_test/blue.png",
        "/run/media/mmcblk0p7/oscillograph/picture_suc/self_test/screen_test/black.png",
        "/run/media/mmcblk0p7/oscillograph/picture_suc/self_test/screen_test/white.png"};

    // Closes the open screen test and returns null, or opens one on parent.
    static kel_screen_test* new_del_instance(kel_obj* parent);
    static bool is_open();
    static void close_instance();
    static kel_screen_test* instance();

    explicit kel_screen_test(kel_obj* parent);
    ~kel_screen_test() override;
    // The screen keeps the input focus: key-panel keys must reach it.
    void on_focused(kas_event_t*) override {}

    // One key code as LV_EVENT_KEY brings it.
    void handle_key(std::uint32_t key);
    int colour() const { return colour_; }

    kel_img* picture = nullptr;
    kel_label* prompt1 = nullptr;
    kel_label* prompt2 = nullptr;

private:
    void build();
    void cb_key(kas_event_t*);
    void cb_click(kas_event_t*);
    int colour_ = 0;
    int run_stop_count_ = 0;
};
