#pragma once
// One absolute threshold level (high, middle or low) of one source in the source's unit, edited by
// knob steps and the number keyboard. The text follows the level's cell; a hidden watcher follows
// the cells that define the source's unit (an analog channel's probe unit, a math channel's
// definition), so the box relabels itself and switches its keyboard unit without reopening.
//
// Derived from kel_knob_box_unit, the knob box whose keyboard follows a unit; its own stepping
// and keyboard handlers are replaced by the threshold's.
#include <cstdint>

#include "widgets/keyboard_limits.h"
#include "widgets/kel_knob_box_unit.h"

class kel_label;

class kel_meas_set_threshold_value : public kel_knob_box_unit {
public:
    // src 0..7 (C1..C4, M1..M4), level 0 high, 1 middle, 2 low.
    kel_meas_set_threshold_value(kel_obj* parent, const char* title, std::uint8_t flag, std::uint8_t src,
                                 std::uint8_t level);
    ~kel_meas_set_threshold_value() override;

    std::uint8_t get_src() const { return src; }
    std::uint8_t get_level() const { return level; }
    double read_level() const;
    // The unit code the keyboard offers (the source's value unit).
    std::uint16_t keyboard_unit() const { return unit; }
    kel_label* get_unit_watch() { return unit_watch; }

    void value_changed_handle(kas_event_t* e) override;

protected:
    void cb_keyboard_input(kas_event_t* e) override;

private:
    void cb_threshold_value(kas_event_t* e);
    void update_text(kas_event_t* e);
    void update_unit();
    void cb_unit_changed(kas_event_t* e);
    void write_level(double v);

    std::uint8_t src = 0;
    std::uint8_t level = 0;
    char input_text[20] = {};
    keyboard_limits limits;
    kel_label* unit_watch = nullptr;
};
