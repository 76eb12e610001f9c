#pragma once
// Opens the factory calibration window from the service key sequence and the factory requests,
// and connects it to the ADC, FPGA, fan and remote factory state.
void connect_factory_cali();
// Factory mode's serial and orderly end, its default-setup steps, the start-up calibration
// notices and the main screen's utility-option hooks (key test, touch lock, remote flag).
void connect_factory_mode();
