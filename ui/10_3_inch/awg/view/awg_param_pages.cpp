#include "ui/10_3_inch/awg/view/kel_awg_param_arb.h"
#include "ui/10_3_inch/awg/view/kel_awg_param_base.h"
#include "ui/10_3_inch/awg/view/kel_awg_param_dc.h"
#include "ui/10_3_inch/awg/view/kel_awg_param_noise.h"
#include "ui/10_3_inch/awg/view/kel_awg_param_pulse.h"
#include "ui/10_3_inch/awg/view/kel_awg_param_ramp.h"
#include "ui/10_3_inch/awg/view/kel_awg_param_sine.h"
#include "ui/10_3_inch/awg/view/kel_awg_param_square.h"

kel_awg_param_base* make_awg_param_page(kel_obj* parent, uint8_t channel, int base_wave) {
    switch (base_wave) {
    case 0: return new kel_awg_param_sine(parent, channel);
    case 1: return new kel_awg_param_square(parent, channel);
    case 2: return new kel_awg_param_ramp(parent, channel);
    case 3: return new kel_awg_param_pulse(parent, channel);
    case 4: return new kel_awg_param_arb(parent, channel);
    case 5: return new kel_awg_param_noise(parent, channel);
    case 6: return new kel_awg_param_dc(parent, channel);
    default: return nullptr;
    }
}
