#pragma once
// The COLOR_SET window: a colour wheel that colours one of the four math channels, chosen in a
// drop list; and the fixed label colour of each channel id.
#include <cstdint>
#include <functional>
#include <vector>

#include "widgets/kel_window.h"

class kel_color_wheel;
class kel_drop_btn_title;

class kel_color_wheel_win : public kel_window {
public:
    kel_color_wheel_win(kel_obj* parent, int16_t channel);
    ~kel_color_wheel_win() override;
    void on_help() override;

    // The wheel's colour (0xRRGGBB) to the chosen math channel.
    void apply_colour();

    kel_color_wheel* wheel = nullptr;
    int16_t channel = 4;
    kel_drop_btn_title* channel_list = nullptr;

private:
    void cb_wheel(kas_event_t*) { apply_colour(); }
};

std::vector<kel_color_wheel_win*>& color_wheel_windows();
// Open one under parent for the first math channel, or close every open one.
void color_wheel_toggle(kel_obj* parent);
// Sets a channel's colour cell (0xRRGGBB, notified); a test's seam: the channel models' setter
// unless a test gives its own.
std::function<void(int channel, uint32_t rgb)>& color_wheel_set_colour();

// The label colour of a channel id: CH1..CH4 yellow, cyan, green, magenta, the math channels
// red, anything else white (ARGB).
uint32_t channel_color(int channel);
