#include "board/channel/spidev_driver.h"

#include "base/console_log.h"
#include "platform/spi_device_transport.h"

spiDriver* spiDriver::create() { return new spidev_driver(); }

spidev_driver::~spidev_driver() {
    if (fd >= 0)
        osc::spi_device_transport().close(fd);
}

void spidev_driver::init(const std::string& path, std::uint32_t mode) {
    if (fd >= 0)
        osc::spi_device_transport().close(fd);
    fd = osc::spi_device_transport().open(path, false);
    if (fd >= 0)
        set_mode(mode);
}

void spidev_driver::set_mode(std::uint32_t mode) {
    if (fd < 0)
        return;
    auto& t = osc::spi_device_transport();
    std::uint32_t m = mode & 0xFF;
    if (t.setting(fd, osc::SpiDevSetting::mode32, true, &m) < 0)
        return;
    std::uint32_t back = 0;
    if (t.setting(fd, osc::SpiDevSetting::mode32, false, &back) < 0 || back != (mode & 0xFF))
        std::printf("spi set %s failed!\n", "SPI_IOC_WR_MODE32");
}

int spidev_driver::transfer(const std::uint8_t* tx, std::uint8_t* rx, std::uint32_t length, std::uint32_t speed_hz) {
    if (!tx || length == 0)
        return 0;
    if (fd < 0)
        return -1;
    auto& t = osc::spi_device_transport();
    for (std::uint32_t off = 0; off < length; off += kChunk) {
        osc::SpiMessage m;
        m.tx = tx + off;
        m.rx = rx ? rx + off : nullptr;
        m.len = length - off < kChunk ? length - off : kChunk;
        m.speed_hz = speed_hz;
        m.bits_per_word = 8;
        m.delay_us = 0;
        m.cs_change = false;
        if (t.transfer(fd, m) < 0) {
            log_error("can't send spi message\n");
            return -1;
        }
    }
    return 0;
}
