#pragma once
// The front end's digital-to-analog converters: channel offsets, thresholds, generator
// offsets. Voltages are in microvolts.
#include <cstdint>

class DAC {
public:
    virtual ~DAC() = default;
    virtual bool init() = 0;
    virtual bool write_checked(int line, std::uint32_t code) = 0;
    virtual bool write_voltage(int line, double microvolts) = 0;
    virtual bool write_code(int line, std::uint32_t code) = 0;
    // Limits the code to the converter's range; false when it had to.
    virtual bool clamp_code(std::uint32_t* code) = 0;
    virtual std::uint32_t voltage_to_code(double microvolts) = 0;
    virtual double code_to_voltage(std::uint32_t code) = 0;
};

// Creates the converter object and runs its set-up unless it exists; a failed set-up drops
// the object, is logged, and waits 1 s so that get_dac_ctrl retries once a second.
void dac_init();
// The converter object, calling dac_init until one exists.
DAC* get_dac_ctrl();
