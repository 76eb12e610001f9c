#pragma once
// One channel's variable-gain amplifier: 3-byte words [0, high, low]; attenuation step in
// bits 3..0, high-gain preamplifier in bit 4, filter code in bits 8..6.
#include "board/sim/frontend/SimSpiChip.h"

namespace osc::sim {

class SimAmplifier : public SimSpiChip {
public:
    explicit SimAmplifier(std::string path) : SimSpiChip(std::move(path)) {}

    // The last word received; -1 before the first.
    int word() const;
    // Bit 4 with the attenuation step: the gain value the chip runs at.
    int gain_value() const;
    int filter_code() const;

protected:
    void receive(const std::uint8_t* tx, std::size_t len, std::uint8_t* rx) override;

private:
    int word_ = -1;
};

} // namespace osc::sim
