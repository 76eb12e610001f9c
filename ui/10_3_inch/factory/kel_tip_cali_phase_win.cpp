#include "ui/10_3_inch/factory/kel_tip_cali_phase_win.h"

kel_tip_cali_phase_win::kel_tip_cali_phase_win() : kel_dialog_win(" ", kMessage) { close(); }
