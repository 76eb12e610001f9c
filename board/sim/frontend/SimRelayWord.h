#pragma once
// The relay shift register on "/dev/spidev0.6": 2 bytes, most significant first, with bit 8
// always set. Per channel a coupling bit z (set: DC) and a 2-bit attenuator code.
#include "board/sim/frontend/SimSpiChip.h"

namespace osc::sim {

class SimRelayWord : public SimSpiChip {
public:
    static constexpr const char* kPath = "/dev/spidev0.6";
    SimRelayWord() : SimSpiChip(kPath) {}

    // The last word latched; -1 before the first.
    int word() const;
    // Frames whose bit 8 was clear (the register ignores them).
    int rejected() const;
    // For channel 0..3 from the last word: z bit and attenuator code; false before the first.
    bool channel(int ch, bool* z, int* code) const;

protected:
    void receive(const std::uint8_t* tx, std::size_t len, std::uint8_t* rx) override;

private:
    int word_ = -1;
    int rejected_ = 0;
};

} // namespace osc::sim
