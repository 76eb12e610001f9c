#pragma once
// The sampling clock chip on "/dev/spidev0.7": it takes 2-byte messages (address, write,
// read), keeps the last value written to each paged register and answers a read with it.
#include "board/sim/frontend/SimSpiChip.h"

#include <map>

namespace osc::sim {

struct ClockRegWrite {
    std::uint16_t address;  // page in the high byte
    std::uint8_t value;
};

class SimClockChip : public SimSpiChip {
public:
    static constexpr const char* kPath = "/dev/spidev0.7";
    SimClockChip() : SimSpiChip(kPath) {}

    // Register writes in arrival order (page selections not included). This and reads() keep
    // the latest kLogLimit / 2 at least, once that many came, and none while logging() is off.
    std::vector<ClockRegWrite> writes() const;
    // Paged register reads answered, in order (page in the high byte).
    std::vector<std::uint16_t> reads() const;
    std::uint8_t reg(std::uint16_t address) const;
    void clear_decoded();

protected:
    void receive(const std::uint8_t* tx, std::size_t len, std::uint8_t* rx) override;
    void drop_logs() override;

private:
    static constexpr std::uint8_t kPageRegister = 0x01;
    std::uint8_t address_ = 0;
    std::uint8_t page_ = 0;
    std::map<std::uint16_t, std::uint8_t> regs_;
    std::vector<ClockRegWrite> writes_;
    std::vector<std::uint16_t> reads_;
};

} // namespace osc::sim
