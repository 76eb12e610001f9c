#pragma once
// The one offset converter object of the process.
#include "board/channel/DAC_MS5268_DUAL_CHIP.h"

// Creates the converter object and runs its set-up unless it exists; a failed set-up drops
// the object, is logged, and waits 1 s so that get_dac_ctrl retries once a second.
void dac_init();
// The converter object, calling dac_init until one exists.
DAC* get_dac_ctrl();
