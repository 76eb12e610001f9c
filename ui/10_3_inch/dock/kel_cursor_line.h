#pragma once
// The on-screen handle of one cursor line: the picture of the line with its caption ("AX",
// "BX", "AY" or "BY"). The waveform windows place it and move it; the line only shows
// whether a knob moves it (selected) and raises itself when it becomes so.
#include <cstdint>

#include "data/lvgl_interface/kel_img.h"

class kel_label;

class kel_cursor_line : public kel_img {
public:
    enum : uint8_t { kAX = 0, kBX = 1, kAY = 2, kBY = 3 };

    // X lines take position as their y, Y lines as their x; the other coordinate is the owner's.
    kel_cursor_line(kel_obj* parent, int16_t position, uint8_t kind);
    ~kel_cursor_line() override;

    void set_select(bool selected);
    bool is_select() const { return selected; }
    uint8_t get_kind() const { return kind; }
    kel_label* get_caption() { return caption; }
    // The picture now shown (path below the picture folder).
    const char* picture() const { return shown; }

private:
    void show_picture(const char* path);

    uint8_t kind = 0;
    bool selected = false;
    kel_label* caption = nullptr;
    const char* shown = nullptr;
};
