#include "ui/10_3_inch/awg/view/kel_awg_param_noise.h"

kel_awg_param_noise::kel_awg_param_noise(kel_obj* parent, uint8_t ch) : kel_awg_param_base(parent, ch) {
    if (obj)
        add_editors(2, 0);
}
