#include "platform/spi_device_transport_linux.h"

#include "platform/sys_path.h"

#include <cstring>
#include <fcntl.h>
#include <linux/spi/spidev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace osc {

int SpiDeviceTransportLinux::open(const std::string& path, bool read_write) {
    return ::open(sys_path(path).c_str(), (read_write ? O_RDWR : O_WRONLY) | O_CLOEXEC);
}

void SpiDeviceTransportLinux::close(int h) {
    if (h >= 0)
        ::close(h);
}

int SpiDeviceTransportLinux::setting(int h, SpiDevSetting s, bool write, std::uint32_t* value) {
    if (!value)
        return -1;
    switch (s) {
    case SpiDevSetting::mode: {
        std::uint8_t m = static_cast<std::uint8_t>(*value);
        int r = ::ioctl(h, write ? SPI_IOC_WR_MODE : SPI_IOC_RD_MODE, &m);
        *value = m;
        return r;
    }
    case SpiDevSetting::mode32:
        return ::ioctl(h, write ? SPI_IOC_WR_MODE32 : SPI_IOC_RD_MODE32, value);
    case SpiDevSetting::bits_per_word: {
        std::uint8_t b = static_cast<std::uint8_t>(*value);
        int r = ::ioctl(h, write ? SPI_IOC_WR_BITS_PER_WORD : SPI_IOC_RD_BITS_PER_WORD, &b);
        *value = b;
        return r;
    }
    case SpiDevSetting::max_speed_hz:
        return ::ioctl(h, write ? SPI_IOC_WR_MAX_SPEED_HZ : SPI_IOC_RD_MAX_SPEED_HZ, value);
    }
    return -1;
}

int SpiDeviceTransportLinux::transfer(int h, const SpiMessage& m) {
    spi_ioc_transfer tr;
    std::memset(&tr, 0, sizeof tr);
    tr.tx_buf = reinterpret_cast<unsigned long>(m.tx);
    tr.rx_buf = reinterpret_cast<unsigned long>(m.rx);
    tr.len = m.len;
    tr.speed_hz = m.speed_hz;
    tr.bits_per_word = m.bits_per_word;
    tr.delay_usecs = m.delay_us;
    tr.cs_change = m.cs_change ? 1 : 0;
    return ::ioctl(h, SPI_IOC_MESSAGE(1), &tr);
}

long SpiDeviceTransportLinux::write(int h, const std::uint8_t* data, std::size_t len) {
    return ::write(h, data, len);
}

} // namespace osc
