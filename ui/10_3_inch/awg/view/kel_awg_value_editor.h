#pragma once
// A one-value editor of a generator channel: caption button (100 wide at (0, 0)) and spin box
// at (114, 0), bound to one setting cell; a knob step or a typed value goes to the generator
// controller, a notified change of the cell comes back into the box. The editors of the
// modulation, sweep and symmetry settings differ only in these data and their setter.
#include <cstdint>

#include "data/lvgl_interface/kel_widget.h"

class kel_btn;
class kel_spinbox_copy;
class DataCellBase;

struct awg_value_spec {
    const char* caption;  // AWG text keyword
    uint8_t digits;
    int8_t highest, lowest;
    uint8_t unit_group;
    int keyboard_kind;
    double def, max, min;
};

class kel_awg_value_editor : public kel_widget {
  public:
    kel_awg_value_editor(kel_obj* parent, uint8_t channel, const awg_value_spec& spec);

    void set_caption(const char* text);
    // The box from the cell; the keyboard limits where they follow other settings.
    virtual void refresh();

    kel_btn* caption = nullptr;
    kel_spinbox_copy* spin = nullptr;
    uint8_t channel = 0;
    char text[20] = {};

  protected:
    // Binds the box to the cell it shows (and further cells that change its limits).
    void watch(DataCellBase* cell);
    virtual double cell_value() const = 0;
    virtual void apply(double value) = 0;

  private:
    void cb_value_change(kas_event_t* e);
    void cb_keyboard(kas_event_t* e);
    void cb_update(kas_event_t* e);
};
