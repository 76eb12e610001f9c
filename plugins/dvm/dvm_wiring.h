#pragma once
// The voltmeter in the running program: its links to the channel models, the acquisition's
// data inversion, the measurement result area, the buzzer and the pass/fail AUX output; its
// answers to the measurement engine and to the pass/fail test; the temperature test log's
// operations; then the control's initialisation (period, cells, update task). Called once by
// the core initialisation, before the settings load.
void connect_dvm();
// The voltmeter's links, filled whole (connect_dvm puts them in place).
struct DvmLinks;
DvmLinks dvm_program_links();
// The temperature test log's operations on the voltmeter, the channels and the board's
// temperature reader, filled whole (connect_dvm puts them in place).
struct TemperatureTestOps;
TemperatureTestOps temperature_test_program_ops();
// The pass/fail test's question whether the voltmeter holds the AUX output.
struct PassFailDvmLinks;
PassFailDvmLinks pass_fail_dvm_program_links();
// The voltmeter's answers to the measurement engine, filled whole (connect_dvm puts them in
// place).
struct MeasReadoutLinks;
MeasReadoutLinks dvm_readout_links();
