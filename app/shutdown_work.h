#pragma once
// What an orderly shutdown of the program stops and finishes.
#include "app/shutdown_signals.h"

// A calibration running at the end stops at its next step, keeping the stored calibration; a
// save acknowledged to a client is written before the program ends.
ShutdownWork program_shutdown_work();
