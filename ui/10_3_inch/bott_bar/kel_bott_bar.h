#pragma once
// The bar along the lower edge of the main screen: a strip of channel tiles that scrolls one
// tile at a time, its previous and next buttons, and the status bar at the right end.
#include <cstdint>
#include <vector>

#include "data/lvgl_interface/kel_img.h"

class kel_btn;
class kel_status_bar;

inline constexpr const char* kBottBarDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/channel/ch_prev_next/";

class kel_bott_bar : public kel_img {
public:
    explicit kel_bott_bar(kel_obj* parent);
    ~kel_bott_bar() override;

    // Key 48 toggles the MATH_SET window; every other key is ignored.
    void handle_key(uint32_t key_value);
    // Every bar's strip back to its start, without animation (the default set-up).
    static void reset_scroll_all();

    int first_visible_index();
    void scroll_prev();
    void scroll_next();

    kel_img* strip = nullptr;
    kel_btn* prev_btn = nullptr;
    kel_btn* next_btn = nullptr;
    kel_status_bar* status_bar = nullptr;

private:
    void create_items();
    void cb_prev(kas_event_t*) { scroll_prev(); }
    void cb_next(kas_event_t*) { scroll_next(); }
};

// Every bottom bar, in construction order.
std::vector<kel_bott_bar*>& bottom_bars();
