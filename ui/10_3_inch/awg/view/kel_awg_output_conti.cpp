#include "ui/10_3_inch/awg/view/kel_awg_output_conti.h"

kel_awg_output_conti::kel_awg_output_conti(kel_obj* parent, uint8_t ch) : kel_awg_output_base(parent, ch) {
    if (!obj)
        return;
    make_tabs({"CONTINU"});
    build_carrier_tab(ch);
}
