#include "ui/10_3_inch/awg/view/kel_awg_param_ramp.h"

kel_awg_param_ramp::kel_awg_param_ramp(kel_obj* parent, uint8_t ch) : kel_awg_param_base(parent, ch) {
    if (obj)
        add_editors(43, 0);
}
