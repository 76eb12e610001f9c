#pragma once
// One 8-line, 16-bit offset converter of the front end. A 4-byte word (most significant byte
// first) carries the command in bits 27..24, the line in 23..20, the code in 19..4 and 0xF
// in the low nibble; command 0 loads a line, command 1 loads and latches it onto the output.
// On "/dev/spidev0.1" the generator's 12-bit converter shares the node: its 2-byte frames
// (line in bits 14..12, code in 11..0) are kept apart.
#include "board/sim/frontend/SimSpiChip.h"

#include <array>

namespace osc::sim {

struct DacWord {
    std::uint8_t command;
    std::uint8_t line;  // line on the wire (0..7)
    std::uint16_t code;
    bool low_nibble_ok;  // bits 3..0 were 0xF
};

struct GeneratorDacFrame {
    std::uint8_t line;
    std::uint16_t code;
    std::uint16_t raw;
};

class SimOffsetDac : public SimSpiChip {
public:
    SimOffsetDac(std::string path, int first_line) : SimSpiChip(std::move(path)), first_line_(first_line) {}

    int first_line() const { return first_line_; }
    // Output code of a board line (first_line .. first_line + 7); -1 until one was latched.
    int output(int board_line) const;
    // Every 4-byte word as sent, decoded, and the generator's 2-byte frames; each the latest
    // kLogLimit / 2 at least, once that many came, and none while logging() is off.
    std::vector<std::uint32_t> words() const;
    std::vector<DacWord> decoded() const;
    std::vector<GeneratorDacFrame> generator_frames() const;
    int generator_output(int line) const;  // -1 until written

protected:
    void receive(const std::uint8_t* tx, std::size_t len, std::uint8_t* rx) override;
    void drop_logs() override;

private:
    int first_line_;
    std::array<int, 8> loaded_{-1, -1, -1, -1, -1, -1, -1, -1};
    std::array<int, 8> output_{-1, -1, -1, -1, -1, -1, -1, -1};
    std::array<int, 8> generator_{-1, -1, -1, -1, -1, -1, -1, -1};
    std::vector<std::uint32_t> words_;
    std::vector<DacWord> decoded_;
    std::vector<GeneratorDacFrame> generator_frames_;
};

} // namespace osc::sim
