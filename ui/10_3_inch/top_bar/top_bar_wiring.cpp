#include "ui/10_3_inch/top_bar/top_bar_wiring.h"

#include "ui/10_3_inch/top_bar/kel_A.h"
#include "ui/10_3_inch/top_bar/kel_H.h"
#include "ui/10_3_inch/top_bar/kel_T.h"
#include "ui/10_3_inch/top_bar/kel_acq_state.h"
#include "core/mso/main_screen_parts.h"

void connect_top_bar_items() {
    main_screen_parts& p = get_main_screen_parts();
    p.create_acq_state = [](kel_obj* bar) -> kel_obj* { return new kel_acq_state(bar); };
    p.create_h_button = [](kel_obj* bar) -> kel_obj* { return new kel_H(bar); };
    p.create_a_button = [](kel_obj* bar) -> kel_obj* { return new kel_A(bar); };
    p.create_t_button = [](kel_obj* bar) -> kel_obj* { return new kel_T(bar); };
}
