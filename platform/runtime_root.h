#pragma once
// The start of a program on the simulated board: every file of the instrument lives below the
// runtime root (sys_path.h) and nothing outside it is touched.

namespace osc {

// False, with the reason on standard error, when the program may not start: on the simulated
// board without a runtime root (OSC_ROOT unset, empty or "/"), where the instrument's paths
// would name the host's own /dev, /etc and /run. Always true on the real board.
bool runtime_root_ready(const char* program);

} // namespace osc
