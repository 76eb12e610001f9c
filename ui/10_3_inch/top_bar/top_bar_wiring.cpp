#include "top_bar_wiring.h"

#include "kel_A.h"
#include "kel_H.h"
#include "kel_T.h"
#include "kel_acq_state.h"
#include "main_screen_parts.h"

void connect_top_bar_items() {
    main_screen_parts& p = get_main_screen_parts();
    p.create_acq_state = [](kel_obj* bar) -> kel_obj* { return new kel_acq_state(bar); };
    p.create_h_button = [](kel_obj* bar) -> kel_obj* { return new kel_H(bar); };
    p.create_a_button = [](kel_obj* bar) -> kel_obj* { return new kel_A(bar); };
    p.create_t_button = [](kel_obj* bar) -> kel_obj* { return new kel_T(bar); };
}
