#include "board/sim/frontend/SimOffsetDac.h"

namespace osc::sim {

int SimOffsetDac::output(int board_line) const {
    std::lock_guard<std::mutex> lk(mtx_);
    int l = board_line - first_line_;
    return l >= 0 && l < 8 ? output_[l] : -1;
}

std::vector<std::uint32_t> SimOffsetDac::words() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return words_;
}

std::vector<DacWord> SimOffsetDac::decoded() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return decoded_;
}

std::vector<GeneratorDacFrame> SimOffsetDac::generator_frames() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return generator_frames_;
}

void SimOffsetDac::drop_logs() {
    std::vector<std::uint32_t>().swap(words_);
    std::vector<DacWord>().swap(decoded_);
    std::vector<GeneratorDacFrame>().swap(generator_frames_);
}

int SimOffsetDac::generator_output(int line) const {
    std::lock_guard<std::mutex> lk(mtx_);
    return line >= 0 && line < 8 ? generator_[line] : -1;
}

void SimOffsetDac::receive(const std::uint8_t* tx, std::size_t len, std::uint8_t*) {
    if (len == 2) {
        std::uint16_t raw = static_cast<std::uint16_t>(tx[0] << 8 | tx[1]);
        GeneratorDacFrame f{static_cast<std::uint8_t>((raw >> 12) & 7), static_cast<std::uint16_t>(raw & 0xFFF), raw};
        if (logging())
            append_bounded(generator_frames_, f, kLogLimit);
        generator_[f.line] = f.code;
        return;
    }
    if (len != 4)
        return;
    std::uint32_t w = static_cast<std::uint32_t>(tx[0]) << 24 | static_cast<std::uint32_t>(tx[1]) << 16 |
                      static_cast<std::uint32_t>(tx[2]) << 8 | tx[3];
    DacWord d{static_cast<std::uint8_t>((w >> 24) & 0xF), static_cast<std::uint8_t>((w >> 20) & 0xF),
              static_cast<std::uint16_t>((w >> 4) & 0xFFFF), (w & 0xF) == 0xF};
    if (logging()) {
        append_bounded(words_, w, kLogLimit);
        append_bounded(decoded_, d, kLogLimit);
    }
    if (!d.low_nibble_ok || (w >> 28) != 0 || d.line > 7)
        return;  // control words and malformed frames change no output
    if (d.command == 0) {
        loaded_[d.line] = d.code;
    } else if (d.command == 1) {
        loaded_[d.line] = d.code;
        output_[d.line] = d.code;
    }
}

} // namespace osc::sim
