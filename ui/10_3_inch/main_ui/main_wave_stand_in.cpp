#include "main_wave_stand_in.h"

#include "kel_dock_cont.h"

main_wave_stand_in::main_wave_stand_in() {
    root_dock_cont = new kel_dock_cont(this);
    root_dock_cont->set_def_pos_size(7, 44, 1006, 463);
    root_dock_cont->execute_def_pos_size();
    for (int16_t ch = 0; ch < 4; ch++)
        add_source(ch);
}
