#include "board/channel/spiWriter.h"

#include "base/console_log.h"
#include "platform/spi_device_transport.h"

#include <cstdio>

bool spiWriter::open(const char* node, std::uint8_t mode) {
    path = node;
    auto& t = osc::spi_device_transport();
    fd = t.open(node, false);
    if (fd < 0) {
        log_error("can't open %s\n", node);
        return false;
    }
    std::uint32_t m = mode;
    if (t.setting(fd, osc::SpiDevSetting::mode, true, &m) < 0 ||
        t.setting(fd, osc::SpiDevSetting::mode, false, &m) < 0)
        std::perror("can't set spi mode");
    return true;
}

bool spiWriter::write_word(std::uint32_t value) {
    if (fd < 0)
        return false;
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                               static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    return osc::spi_device_transport().write(fd, b, 4) == 4;
}

void spiWriter::close() {
    if (fd >= 0)
        osc::spi_device_transport().close(fd);
    fd = -1;
}
