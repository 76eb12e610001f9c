#pragma once
// An endlessly turning list of options in the system's look, and the hour-and-minute picker
// built of two of them.
#include <cstdint>

#include "data/lvgl_interface/kel_obj.h"
#include "data/lvgl_interface/kel_widget.h"

class kel_roller : public kel_obj {
public:
    kel_roller(kel_obj* parent, uint8_t option_count, const char* const* options, uint8_t visible_rows);

    void set_selected(uint16_t index);
    uint16_t get_selected();
    void get_selected_text(char* buf, uint32_t size);

    uint8_t option_count = 0;
    uint8_t visible_rows = 0;
};

class kel_time_roller : public kel_widget {
public:
    explicit kel_time_roller(kel_obj* parent);

    void set_hour(uint16_t h);
    void set_minute(uint16_t m);
    uint16_t get_hour();
    uint16_t get_minute();
    void get_hour_text(char* buf, uint32_t size);
    void get_minute_text(char* buf, uint32_t size);

    kel_roller* hour_roller = nullptr;
    kel_roller* minute_roller = nullptr;

private:
    void on_roller_changed(kas_event_t* e);
};
