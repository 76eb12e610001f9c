#pragma once
// The touch-panel test screen: a grid of cells that turn over where the screen is touched and
// stay so; the third Run/Stop press since it opened ends it. While it is open the cell
// "keyboard_test_state" is 1.
#include <vector>

#include "data/lvgl_interface/kel_img.h"

class kel_label;

class kel_touch_test : public kel_img {
public:
    explicit kel_touch_test(kel_obj* parent);
    ~kel_touch_test() override;
    void on_focused(kas_event_t*) override {}

    std::vector<kel_img*> cells;
    std::vector<bool> touched;
    kel_label* title_label = nullptr;

    // A press at screen point (x, y): marks the first cell that holds it (edges included).
    void handle_press(lv_coord_t x, lv_coord_t y);
    void handle_key(std::uint32_t key);

private:
    void cb_pressing(kas_event_t*);
    void cb_event_key(kas_event_t*);
    void cb_deleted(kas_event_t*);

    int run_stop_count_ = 0;
};

// Opens the touch test (parent null: over its own backdrop on the top layer); when one is open
// it is closed instead and null returned.
kel_touch_test* kel_touch_test_new(kel_obj* parent);
bool kel_touch_test_is_open();
void kel_touch_test_close();
