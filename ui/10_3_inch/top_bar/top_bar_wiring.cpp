#include "ui/10_3_inch/top_bar/top_bar_wiring.h"

#include "ui/10_3_inch/top_bar/kel_A.h"
#include "ui/10_3_inch/top_bar/kel_H.h"
#include "ui/10_3_inch/top_bar/kel_T.h"
#include "ui/10_3_inch/top_bar/kel_acq_state.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"

top_bar_screen_parts top_bar_main_screen_parts() {
    return {
        .create_acq_state = [](kel_obj* bar) -> kel_obj* { return new kel_acq_state(bar); },
        .create_h_button = [](kel_obj* bar) -> kel_obj* { return new kel_H(bar); },
        .create_a_button = [](kel_obj* bar) -> kel_obj* { return new kel_A(bar); },
        .create_t_button = [](kel_obj* bar) -> kel_obj* { return new kel_T(bar); },
    };
}

void connect_top_bar_items() { get_main_screen_parts().top_bar = top_bar_main_screen_parts(); }
