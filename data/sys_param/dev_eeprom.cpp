#include "data/sys_param/dev_eeprom.h"

#include "base/console_log.h"
#include "platform/mono_clock.h"
#include "base/named_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {
std::unique_ptr<dev_eeprom> g_device;
} // namespace

dev_eeprom::dev_eeprom(const char* path, std::uint8_t base_slave, std::uint32_t page_size,
                       std::uint32_t size)
    : work_(size, 0), page_size_(page_size), size_(size) {
    init(path, base_slave, 1);
}

bool dev_eeprom::addr_range_check(std::uint32_t end) {
    if (end <= size_ - 1)
        return true;
    ERROR_HEADER();
    log_error("dev_eeprom::addr_range_check:Address out of range %d\r\n", static_cast<int>(end));
    return false;
}

std::uint16_t dev_eeprom::slave_addr(std::uint8_t base_slave, std::uint32_t addr) {
    return static_cast<std::uint16_t>(base_slave + ((addr >> 8) & 0xFF));
}

std::uint16_t dev_eeprom::word_addr(std::uint32_t addr) {
    return static_cast<std::uint16_t>(addr & 0xFF);
}

long dev_eeprom::check(std::uint32_t addr, std::uint32_t len, bool writing) {
    if (fd_ < 0) {
        std::perror("open eeprom");
        return -1;
    }
    if (len == 0)
        return -1;
    if (len > SIZE) {
        std::perror(writing ? "dev_eeprom::write_data:write size too large\r\n"
                            : "dev_eeprom::read_data:read size too large\r\n");
        return -1;
    }
    std::uint32_t a = addr & 0xFFFF;
    if (!addr_range_check(a + len)) {
        if (writing) {
            ERROR_HEADER();
            log_error("dev_eeprom::write_data:Address out of range\r\n");
        } else {
            std::perror("dev_eeprom::read_data:Address out of range\r\n");
        }
        return -1;
    }
    if (slave_addr(base_slave_, a) == 0) {
        std::perror(writing ? "dev_eeprom::write_data:slave_addr error\r\n"
                            : "dev_eeprom::read_data:slave_addr error\r\n");
        return -1;
    }
    return static_cast<long>(a);
}

int dev_eeprom::read(std::uint32_t addr, void* dst, std::uint32_t len) {
    named_lock lk(mtx_, "dev_eeprom", "read");
    long start = check(addr, len, false);
    if (start < 0 || !dst)
        return 0;
    osc::I2cTransport& t = osc::i2c_transport();
    std::uint32_t a = static_cast<std::uint32_t>(start);
    std::uint32_t done = 0;
    while (done < len) {
        std::uint32_t cur = a + done;
        std::uint32_t n = std::min(len - done, page_size_ - cur % page_size_);
        std::uint16_t slave = slave_addr(base_slave_, cur);
        msgs_[0] = {slave, 0, addr_bytes_, msgs_[0].buf};
        std::uint16_t word = word_addr(cur);
        std::memcpy(msgs_[0].buf, &word, addr_bytes_);
        msgs_[1] = {slave, osc::I2C_MSG_READ, static_cast<std::uint16_t>(n), msgs_[1].buf};
        std::memset(msgs_[1].buf, 0, n);
        msg_count_ = 2;
        if (t.transfer(fd_, msgs_, 2) < 0) {
            std::perror("ioctl");
            return -1;
        }
        std::memcpy(work_.data() + done, msgs_[1].buf, n);
        done += n;
    }
    std::memcpy(dst, work_.data(), len);
    return 2;
}

bool dev_eeprom::wait_write_cycle(std::uint16_t slave, std::uint8_t word) {
    osc::I2cTransport& t = osc::i2c_transport();
    std::int64_t deadline = osc::mono_ms() + WRITE_CYCLE_TIMEOUT_MS;
    std::uint8_t w = word;
    while (true) {
        // Addressing the chip again is acknowledged only once its write cycle is over.
        osc::I2cMsg poll{slave, 0, 1, &w};
        if (t.transfer(fd_, &poll, 1) >= 0)
            return true;
        if (osc::mono_ms() >= deadline)
            return false;
        osc::sleep_ms(1);
    }
}

int dev_eeprom::write(std::uint32_t addr, const void* src, std::uint32_t len) {
    named_lock lk(mtx_, "dev_eeprom", "write");
    long start = check(addr, len, true);
    if (start < 0 || !src)
        return 0;
    osc::I2cTransport& t = osc::i2c_transport();
    const std::uint8_t* in = static_cast<const std::uint8_t*>(src);
    std::uint32_t a = static_cast<std::uint32_t>(start);
    std::uint32_t done = 0;
    while (done < len) {
        std::uint32_t cur = a + done;
        std::uint32_t n = std::min(len - done, page_size_ - cur % page_size_);
        std::uint16_t slave = slave_addr(base_slave_, cur);
        std::uint16_t word = word_addr(cur);
        std::memcpy(msgs_[0].buf, &word, addr_bytes_);
        std::memcpy(msgs_[0].buf + addr_bytes_, in + done, n);
        msgs_[0] = {slave, 0, static_cast<std::uint16_t>(addr_bytes_ + n), msgs_[0].buf};
        msg_count_ = 1;
        if (t.transfer(fd_, msgs_, 1) < 0) {
            std::perror("ioctl");
            return -1;
        }
        if (!wait_write_cycle(slave, static_cast<std::uint8_t>(word))) {
            std::perror("ioctl");
            return -1;
        }
        done += n;
    }
    return 1;
}

bool create_dev_eeprom() {
    g_device = std::make_unique<dev_eeprom>(dev_eeprom::DEVICE_PATH, dev_eeprom::BASE_SLAVE,
                                            dev_eeprom::PAGE_SIZE, dev_eeprom::SIZE);
    return true;
}

dev_eeprom* get_dev_eeprom() { return g_device.get(); }

void dev_eeprom_reset_for_restart() { g_device.reset(); }

void eeprom_test() {
    dev_eeprom* dev = get_dev_eeprom();
    if (!dev)
        return;
    std::uint8_t out[16];
    for (int i = 0; i < 16; ++i)
        out[i] = static_cast<std::uint8_t>(i);
    dev->write(0, out, sizeof out);
    std::printf("EEPROM read data:");
    std::uint8_t in[16] = {};
    dev->read(0, in, sizeof in);
    for (std::uint8_t b : in)
        std::printf("%d ", b);
    std::printf("\r\n");
}
