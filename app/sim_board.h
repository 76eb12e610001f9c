#pragma once
// The simulated board under the program: started by the process entry before any component
// opens a device, and only when the program is built for the simulated board (a no-op
// otherwise).

// Brings up the EEPROM bus, the front end, the FPGA with its acquisition engine, the key
// panel and channel board, the power board, the USBTMC gadget and (with a display) the panel
// window. False when a part that the instrument cannot run without failed to start.
bool sim_board_start();
// The board's models as the running program has them (sim_board_start() does it first): they
// keep no logs of what they are sent, which only tests read.
void sim_board_keep_no_logs();
// After core initialisation: the FPGA's real-time pacing and capture start.
void sim_board_run();
