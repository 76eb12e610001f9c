#include "ui/10_3_inch/awg/view/kel_awg_param_sine.h"

kel_awg_param_sine::kel_awg_param_sine(kel_obj* parent, uint8_t ch) : kel_awg_param_base(parent, ch) {
    if (obj)
        add_editors(11, 0);
}
