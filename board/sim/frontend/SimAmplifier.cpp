#include "board/sim/frontend/SimAmplifier.h"

namespace osc::sim {

int SimAmplifier::word() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return word_;
}

int SimAmplifier::gain_value() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return word_ < 0 ? -1 : (word_ & 0x1F);
}

int SimAmplifier::filter_code() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return word_ < 0 ? -1 : ((word_ >> 6) & 7);
}

void SimAmplifier::receive(const std::uint8_t* tx, std::size_t len, std::uint8_t*) {
    if (len != 3 || tx[0] != 0)
        return;
    word_ = tx[1] << 8 | tx[2];
}

} // namespace osc::sim
