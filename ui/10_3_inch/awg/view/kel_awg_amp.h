#pragma once
// The amplitude box of a generator channel, in the channel's unit (Vpp, Vrms or dBm). A typed
// amplitude may carry its unit ("250mVpp", "1.2Vrms", "3dBm"), which becomes the channel's unit.
#include <cstdint>

#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_spinbox_copy.h"

class kel_awg_amp : public kel_spinbox_copy {
  public:
    kel_awg_amp(kel_obj* parent, int16_t width, uint8_t channel);

    void set_unit_view(int unit);
    void update_view(bool force);
    // A typed amplitude text into its unit (0 Vpp, 1 Vrms, 2 dBm) and value in that unit.
    static int parse_typed(const char* text, int current_unit, double* value);
    void spin_focus_handle() override;
    void spin_unfocus_handle() override;

    uint8_t channel = 0;
    char text[20] = {};

  private:
    void cb_value_change(kas_event_t* e);
    void cb_keyboard(kas_event_t* e);
    void update_handle(kas_event_t* e);

    // The amplitude in the channel's unit is read through the generator controller, whose lock
    // ranks after the cell lock an update arrives under: refreshed on the UI timer's next pass.
    kel_deferred refresh_step{this, [this] {
        if (obj)
            refresh();
    }};
    void refresh();
    void cb_deleted(kas_event_t* e);
};
