#include "base/run_switches.h"

RunSwitches run_switches = {1, 0};
