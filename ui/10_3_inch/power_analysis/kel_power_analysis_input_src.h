#pragma once
// The source selectors every analysis page embeds: input voltage, input current, output
// voltage and output current, those shown filling a two-column grid. Each follows its source
// cell; choosing a source another role holds exchanges the two (the control's rule).
#include "widgets/kel_page.h"

class kel_drop_btn_title;

class kel_power_analysis_input_src : public kel_page {
public:
    static constexpr int kButtons = 4;

    kel_power_analysis_input_src(kel_obj* parent, bool show_input_vol, bool show_input_cur, bool show_output_vol,
                                 bool show_output_cur);

    // Every button shows its cell's value.
    void refresh();
    kel_drop_btn_title* button(int k) { return k >= 0 && k < kButtons ? buttons[k] : nullptr; }

private:
    void on_changed(kas_event_t* e);
    void on_update(kas_event_t* e);
    int index_of(kas_event_t* e) const;

    kel_drop_btn_title* buttons[kButtons] = {};
    bool shown[kButtons] = {};
};
