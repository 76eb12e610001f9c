#pragma once
// The board's two 8-line, 16-bit offset converters: lines 0..7 on "/dev/spidev0.0", lines
// 8..15 on "/dev/spidev0.1". Every word opens the node (mode 2), is written as 4 bytes most
// significant first, and closes it; the converters keep their outputs, nothing is read back.
#include "board/api/DAC.h"

class DAC_MS5268_DUAL_CHIP : public DAC {
public:
    static constexpr std::uint32_t kFullScaleMicrovolts = 4096000;
    static constexpr std::uint32_t kMaxCode = 0xFFFF;
    static constexpr int kLines = 16;

    // The six set-up words, three to each converter; false when one did not go out.
    bool init() override;
    bool write_checked(int line, std::uint32_t code) override;
    bool write_voltage(int line, double microvolts) override;
    // Loads (command 0) and latches (command 1) the code on the line. Codes above 0xFFFE and
    // lines outside 0..15 are refused; false also when a word could not be sent.
    bool write_code(int line, std::uint32_t code) override;
    bool clamp_code(std::uint32_t* code) override;
    std::uint32_t voltage_to_code(double microvolts) override;
    double code_to_voltage(std::uint32_t code) override;

    // The 32-bit word of one command: command in bits 27..24, line (0..7) in 23..20, code in
    // 19..4, 0xF in 3..0.
    static std::uint32_t frame(std::uint32_t command, int wire_line, std::uint32_t code);

private:
    static bool send(const char* node, std::uint32_t word);
};
