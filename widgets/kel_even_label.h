#pragma once
// Evenly spaced scale labels along a widget's width (dir 1) or height (other): the time labels
// under a waveform and the level labels beside it. Labels that would overlap are thinned.
#include <cstdint>
#include <vector>

#include "data/lvgl_interface/kel_widget.h"

class kel_label;

class kel_even_label : public kel_widget {
public:
    explicit kel_even_label(kel_obj* parent);

    void create_labels(int n);
    void set_text(int i, const char* text);
    kel_label* get_label(int i);
    void set_text_color(uint32_t argb);
    void set_text_rgb(uint32_t rgb);
    void layout(int dir);
    void overlap_check(int dir);

    std::vector<kel_label*> labels;
    std::vector<kel_label*> visible;

private:
    // Along dir: whether b, the later label, starts on or before a's end.
    bool covers(kel_label* a, kel_label* b, int dir);
    // Whether the label lies whole inside the row along dir.
    bool within(kel_label* l, int dir);
};
