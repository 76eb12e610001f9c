#include "board/channel/DAC_MS5268_DUAL_CHIP.h"

#include "base/console_log.h"
#include "board/channel/spiWriter.h"

#include <cmath>

namespace {

constexpr const char* kNodes[2] = {"/dev/spidev0.0", "/dev/spidev0.1"};
constexpr std::uint8_t kSpiMode = 2;
constexpr std::uint32_t kInitWords[3] = {0x0700000F, 0x04000000, 0x08000000};

} // namespace

std::uint32_t DAC_MS5268_DUAL_CHIP::frame(std::uint32_t command, int wire_line, std::uint32_t code) {
    return (command & 0xF) << 24 | (static_cast<std::uint32_t>(wire_line) & 0xF) << 20 | (code & 0xFFFF) << 4 | 0xF;
}

bool DAC_MS5268_DUAL_CHIP::send(const char* node, std::uint32_t word) {
    DEBUG_PRINT("DacRegWrite = vl is %x\n", word);
    spiWriter w;
    if (!w.open(node, kSpiMode))
        return false;
    bool ok = w.write_word(word);
    w.close();
    if (!ok)
        log_error("DAC word %x not written to %s\n", word, node);
    return ok;
}

bool DAC_MS5268_DUAL_CHIP::init() {
    std::printf("DAC_MS5268_DUAL_CHIP init\n");
    bool ok = true;
    for (const char* node : kNodes)
        for (std::uint32_t w : kInitWords)
            ok = send(node, w) && ok;
    return ok;
}

bool DAC_MS5268_DUAL_CHIP::write_checked(int, std::uint32_t) { return true; }

bool DAC_MS5268_DUAL_CHIP::write_code(int line, std::uint32_t code) {
    if (code > kMaxCode - 1 || line < 0 || line >= kLines)
        return false;
    const char* node = kNodes[line / 8];
    const int wire_line = line % 8;
    bool ok = send(node, frame(0, wire_line, code));
    // The latch is sent even after a failed load: it carries the same code.
    ok = send(node, frame(1, wire_line, code)) && ok;
    return ok;
}

bool DAC_MS5268_DUAL_CHIP::write_voltage(int line, double microvolts) {
    if (!(microvolts >= 0) || microvolts > kFullScaleMicrovolts)
        return false;
    std::uint32_t code = voltage_to_code(microvolts);
    DEBUG_PRINT("%s setDAC line = %d valtage = %lf", "voltage_convert_to_digital", line, microvolts);
    DEBUG_PRINT("voltage = %lf, value = %u\n", microvolts, code);
    return write_code(line, code);
}

bool DAC_MS5268_DUAL_CHIP::clamp_code(std::uint32_t* code) {
    if (*code > kMaxCode) {
        *code = kMaxCode;
        return false;
    }
    return true;
}

std::uint32_t DAC_MS5268_DUAL_CHIP::voltage_to_code(double microvolts) {
    return static_cast<std::uint32_t>(std::trunc(microvolts * 65535.0 / kFullScaleMicrovolts));
}

double DAC_MS5268_DUAL_CHIP::code_to_voltage(std::uint32_t code) {
    // 64-bit product: code x 4,096,000 leaves 32 bits from code 1049 on.
    return static_cast<double>(static_cast<std::uint64_t>(code) * kFullScaleMicrovolts / 65535u);
}
