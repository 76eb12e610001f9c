#pragma once
// Opens the factory calibration window from the service key sequence and the factory requests,
// and connects it to the ADC, FPGA, fan and remote factory state.
void connect_factory_cali();
