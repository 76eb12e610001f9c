#include "board/sim/frontend/SimRelayWord.h"

namespace osc::sim {
namespace {

// Bit of z per channel; the code's two bits follow it.
constexpr int kZBit[4] = {5, 1, 13, 9};

} // namespace

int SimRelayWord::word() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return word_;
}

int SimRelayWord::rejected() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return rejected_;
}

bool SimRelayWord::channel(int ch, bool* z, int* code) const {
    std::lock_guard<std::mutex> lk(mtx_);
    if (word_ < 0 || ch < 0 || ch > 3)
        return false;
    *z = (word_ >> kZBit[ch]) & 1;
    *code = (word_ >> (kZBit[ch] + 1)) & 3;
    return true;
}

void SimRelayWord::receive(const std::uint8_t* tx, std::size_t len, std::uint8_t*) {
    if (len != 2)
        return;
    int w = tx[0] << 8 | tx[1];
    if (!(w & 0x100)) {
        ++rejected_;
        return;
    }
    word_ = w;
}

} // namespace osc::sim
