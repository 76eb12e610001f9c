#pragma once
// The frequency counter in the running program: its links to the channel models, the trigger
// source and the measurement result area, its answers to the measurement engine (readouts
// switched on, statistics limit and clear), then the control's initialisation (cells, gate,
// update task). Called once by the core initialisation, before the settings load.
void connect_counter();

struct CounterLinks;
// The counter's links in the program: the channel models, the trigger source and the
// measurement result area.
CounterLinks counter_program_links();
// The counter's answers to the measurement engine, filled whole (connect_counter puts them in
// place).
struct MeasReadoutLinks;
MeasReadoutLinks counter_readout_links();
