#include "board/channel/DAC_128S085.h"

#include "base/console_log.h"
#include "board/channel/spidev_driver.h"

#include <cmath>

namespace {

constexpr const char* kNode = "/dev/spidev0.1";
constexpr std::uint32_t kSpiMode = 2;
constexpr std::uint32_t kSpeedHz = 1000000;
constexpr std::uint16_t kInitFrame = 0x9000;

} // namespace

bool DAC_128S085::send(int converter, std::uint16_t frame) {
    if (converter != 0)
        return false;
    spidev_driver spi;
    spi.init(kNode, kSpiMode);
    if (spi.get_fd() < 0) {
        ERROR_HEADER();
        log_error("SPI open error!\n");
        return false;
    }
    const std::uint8_t tx[2] = {static_cast<std::uint8_t>(frame >> 8), static_cast<std::uint8_t>(frame)};
    std::uint8_t rx[2] = {0, 0};
    return spi.transfer(tx, rx, 2, kSpeedHz) == 0;
}

bool DAC_128S085::init() { return send(0, kInitFrame); }

bool DAC_128S085::write_checked(int line, std::uint32_t code) { return line < 12 && write_code(line, code); }

bool DAC_128S085::write_voltage(int line, double microvolts) {
    if (!(microvolts >= 0) || microvolts > kFullScaleMicrovolts)
        return false;
    return write_code(line, voltage_to_code(microvolts));
}

bool DAC_128S085::write_code(int line, std::uint32_t code) {
    if (code > kMaxCode || line < 0 || line > 11)
        return false;
    return send(line >> 3, static_cast<std::uint16_t>((line & 7) << 12 | code));
}

bool DAC_128S085::clamp_code(std::uint32_t* code) {
    if (*code > kMaxCode) {
        *code = kMaxCode;
        return false;
    }
    return true;
}

std::uint32_t DAC_128S085::voltage_to_code(double microvolts) {
    return static_cast<std::uint32_t>(std::trunc(microvolts * 4096.0 / kFullScaleMicrovolts));
}

double DAC_128S085::code_to_voltage(std::uint32_t code) {
    // 64-bit product: code x 2,500,000 leaves 32 bits from code 1718 on.
    return static_cast<double>((static_cast<std::uint64_t>(code) * kFullScaleMicrovolts) >> 12);
}
