#include "board/sim/frontend/SimClockChip.h"

namespace osc::sim {

std::vector<ClockRegWrite> SimClockChip::writes() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return writes_;
}

std::vector<std::uint16_t> SimClockChip::reads() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return reads_;
}

std::uint8_t SimClockChip::reg(std::uint16_t address) const {
    std::lock_guard<std::mutex> lk(mtx_);
    auto it = regs_.find(address);
    return it == regs_.end() ? 0 : it->second;
}

void SimClockChip::clear_decoded() {
    std::lock_guard<std::mutex> lk(mtx_);
    writes_.clear();
    reads_.clear();
}

void SimClockChip::drop_logs() {
    std::vector<ClockRegWrite>().swap(writes_);
    std::vector<std::uint16_t>().swap(reads_);
}

void SimClockChip::receive(const std::uint8_t* tx, std::size_t len, std::uint8_t* rx) {
    if (len != 2)
        return;  // only 2-byte commands are understood; others are just logged
    const std::uint16_t full = static_cast<std::uint16_t>(page_ << 8 | address_);
    switch (tx[0]) {
    case 0x00:
        address_ = tx[1];
        break;
    case 0x40:
        if (address_ == kPageRegister) {
            page_ = tx[1];
        } else {
            regs_[full] = tx[1];
            if (logging())
                append_bounded(writes_, ClockRegWrite{full, tx[1]}, kLogLimit);
        }
        break;
    case 0x80:
        if (logging())
            append_bounded(reads_, full, kLogLimit);
        if (rx)
            rx[1] = address_ == kPageRegister ? page_ : regs_[full];
        break;
    default:
        break;
    }
}

} // namespace osc::sim
