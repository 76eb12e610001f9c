#pragma once
// The generator's 8-line, 12-bit converter on "/dev/spidev0.1": 16-bit frames, line in bits
// 14..12, code in bits 11..0, sent full duplex at 1 MHz in mode 2. Lines 8..11 would belong
// to a second converter that has no path on this board: writes to them fail without I/O.
#include "board/api/DAC.h"

class DAC_128S085 : public DAC {
public:
    static constexpr std::uint32_t kFullScaleMicrovolts = 2500000;
    static constexpr std::uint32_t kMaxCode = 4095;

    bool init() override;
    bool write_checked(int line, std::uint32_t code) override;
    bool write_voltage(int line, double microvolts) override;
    bool write_code(int line, std::uint32_t code) override;
    bool clamp_code(std::uint32_t* code) override;
    std::uint32_t voltage_to_code(double microvolts) override;
    double code_to_voltage(std::uint32_t code) override;

private:
    static bool send(int converter, std::uint16_t frame);
};
