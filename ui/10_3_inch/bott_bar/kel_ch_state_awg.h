#pragma once
// The tile of a generator output: frequency and amplitude (or the level of a DC output) in the
// generator's colour, hidden while the output is off; a tap opens the generator's window.
#include <cstdint>
#include <functional>

#include "data/lvgl_interface/kel_deferred.h"
#include "runtime_utils/hook_members.h"
#include "widgets/kel_slide_img_base.h"

class kel_label;

class kel_ch_state_awg : public kel_slide_img_base {
public:
    kel_ch_state_awg(kel_obj* parent, uint8_t generator);
    ~kel_ch_state_awg() override = default;

    void on_click() override;
    void refresh();
    void output_update();

    uint8_t gen = 0;
    kel_label* name_label = nullptr;
    kel_label* freq_label = nullptr;
    kel_label* amp_label = nullptr;
    kel_label* dc_label = nullptr;

private:
    // The amplitude in its unit is read through the generator controller, whose lock ranks
    // before the cell lock an update arrives under (a remote switch holds the controller's
    // lock while it sets the cells): refreshed on the UI timer's next pass.
    void cb_refresh(kas_event_t*) { refresh_step.request(); }
    kel_deferred refresh_step{this, [this] {
        if (obj)
            refresh();
    }};
};

// Opens the generator window of a channel (the window joins from its own library); empty: a
// tap does nothing.
struct AwgWindowOpener {
    std::function<void(int generator)> open;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = AwgWindowOpener;
        OSC_FILLS(open);
    }
};
// The opener the generator windows installed.
AwgWindowOpener& awg_window_opener();
