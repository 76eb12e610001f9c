#include "ui/10_3_inch/awg/view/kel_awg_output_ask.h"

#include "ui/10_3_inch/awg/view/kel_awg_mod_freq.h"
#include "widgets/kel_tabview.h"

kel_awg_output_ask::kel_awg_output_ask(kel_obj* parent, uint8_t ch) : kel_awg_output_am(parent, ch, "ASK") {
    if (!obj || !tab_view)
        return;
    rate = new kel_awg_mod_freq(tab_view->get_tab(1), ch, nullptr);
    rate->set_pos(10, 10);
}
