#include "platform/fpga_transport_linux.h"

#include "platform/sys_path.h"

#include <cstring>
#include <fcntl.h>
#include <linux/spi/spidev.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace osc {

int FpgaTransportLinux::spi_open(const std::string& path) {
    return ::open(sys_path(path).c_str(), O_RDWR | O_CLOEXEC);
}

int FpgaTransportLinux::spi_setting(int h, SpiSetting s, bool write, std::uint32_t* value) {
    switch (s) {
    case SpiSetting::mode: {
        std::uint8_t m = static_cast<std::uint8_t>(*value);
        int r = ::ioctl(h, write ? SPI_IOC_WR_MODE : SPI_IOC_RD_MODE, &m);
        *value = m;
        return r;
    }
    case SpiSetting::bits_per_word: {
        std::uint8_t b = static_cast<std::uint8_t>(*value);
        int r = ::ioctl(h, write ? SPI_IOC_WR_BITS_PER_WORD : SPI_IOC_RD_BITS_PER_WORD, &b);
        *value = b;
        return r;
    }
    case SpiSetting::max_speed_hz:
        return ::ioctl(h, write ? SPI_IOC_WR_MAX_SPEED_HZ : SPI_IOC_RD_MAX_SPEED_HZ, value);
    }
    return -1;
}

int FpgaTransportLinux::spi_transfer(int h, const std::uint8_t tx[4], std::uint8_t rx[4], SpiDir) {
    // Speed, word size and delay stay 0: the values set up on the device apply.
    spi_ioc_transfer tr;
    std::memset(&tr, 0, sizeof tr);
    tr.tx_buf = reinterpret_cast<unsigned long>(tx);
    tr.rx_buf = reinterpret_cast<unsigned long>(rx);
    tr.len = 4;
    return ::ioctl(h, SPI_IOC_MESSAGE(1), &tr);
}

int FpgaTransportLinux::bulk_open(const std::string& path) {
    return ::open(sys_path(path).c_str(), O_RDWR | O_CLOEXEC);
}

const std::uint8_t* FpgaTransportLinux::bulk_map(int h, std::size_t length) {
    void* p = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, h, 0);
    return p == MAP_FAILED ? nullptr : static_cast<const std::uint8_t*>(p);
}

void FpgaTransportLinux::bulk_unmap(const std::uint8_t* mapping, std::size_t length) {
    if (mapping)
        ::munmap(const_cast<std::uint8_t*>(mapping), length);
}

int FpgaTransportLinux::bulk_request(int h, unsigned long request, BulkReader* record) {
    return ::ioctl(h, request, record);
}

void FpgaTransportLinux::bulk_close(int h) {
    if (h > 0)
        ::close(h);
}

int FpgaTransportLinux::irq_open(const std::string& path) {
    return ::open(sys_path(path).c_str(), O_RDWR | O_CLOEXEC);
}

} // namespace osc
