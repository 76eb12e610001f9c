#pragma once
// The window's keyboard, mouse and drags reach the instrument through the simulated
// key panel, touch panel and mouse, exactly as the real devices' bytes would.
#include "board/sim/display/SimDisplayWindow.h"

namespace osc::sim {

SimWindowInput panel_window_input();

} // namespace osc::sim
