#pragma once
// The one offset converter object of the process: the dual-chip converter behind the DAC
// interface (board/api/DAC.h declares its accessors).
#include "board/api/DAC.h"
#include "board/channel/DAC_MS5268_DUAL_CHIP.h"
