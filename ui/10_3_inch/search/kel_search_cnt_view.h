#pragma once
// The translucent box on the main waveform window that shows how many search events the whole
// record holds. Hidden while the search is off and in scan or roll mode; it follows the result
// list, the search switch, the language, the time base and the run state. UI thread only.
#include "data/lvgl_interface/kel_img.h"

#include <cstdint>

class kel_label;

class kel_search_cnt_view : public kel_img {
public:
    explicit kel_search_cnt_view(kel_obj* parent);

    // The waveform area {left, top, right, bottom}: the box sits 10 right of its left edge and
    // 40 above its bottom.
    void place(const std::int16_t area[4]);
    void refresh();

    kel_label* caption = nullptr;
    kel_label* count = nullptr;
    std::int16_t area[4] = {};

private:
    void cb_update(kas_event_t*) { refresh(); }
};
