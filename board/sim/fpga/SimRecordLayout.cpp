#include "board/sim/fpga/SimRecordLayout.h"

#include "board/sim/fpga/SimFpga.h"

namespace osc::sim {

namespace {

std::int64_t sign_extend48(std::uint64_t v) {
    v &= 0xFFFFFFFFFFFFull;
    if (v & 0x800000000000ull)
        v |= 0xFFFF000000000000ull;
    return static_cast<std::int64_t>(v);
}

std::uint64_t wide(const SimFpga& f, std::uint16_t lo, std::uint16_t mid, std::uint16_t hi) {
    return static_cast<std::uint64_t>(f.peek(lo)) | (static_cast<std::uint64_t>(f.peek(mid)) << 16) |
           (static_cast<std::uint64_t>(f.peek(hi)) << 32);
}

} // namespace

std::int64_t SimRecordLayout::trigger_index(std::int64_t samples_per_word) const {
    if (delay_count != 0 || pre_trigger < 0)
        return pre_trigger;
    return pre_trigger * (samples_per_word > 0 ? samples_per_word : 1);
}

SimRecordLayout decode_record_layout(const SimFpga& f) {
    SimRecordLayout l;
    const std::uint32_t raw = static_cast<std::uint32_t>(f.peek(160)) |
                              (static_cast<std::uint32_t>(f.peek(784)) << 16);
    l.depth = raw > SimRecordLayout::kDepthMargin ? raw - SimRecordLayout::kDepthMargin : 0;
    l.pre_trigger = sign_extend48(wide(f, 190, 192, 300));
    l.delay_count = sign_extend48(wide(f, 194, 196, 302));
    l.pre_depth = f.peek(188);
    return l;
}

} // namespace osc::sim
