#include "ui/10_3_inch/awg/view/kel_awg_param_square.h"

kel_awg_param_square::kel_awg_param_square(kel_obj* parent, uint8_t ch) : kel_awg_param_base(parent, ch) {
    if (obj)
        add_editors(27, 0);
}
