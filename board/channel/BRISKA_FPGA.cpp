#include "board/channel/BRISKA_FPGA.h"

#include "board/api/FpgaWriteRecord.h"

#include "base/named_lock.h"

#include "platform/command_runner.h"
#include "base/dev_time.h"
#include "board/api/fpga_irq_state.h"
#include "board/api/fpga_spi_frame.h"
#include "platform/mono_clock.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {


// Signal context: only atomics and read(2).
void fpga_irq_handler(int) {
    int saved_errno = errno;
    FPGA_Ctrl* f = FPGA_Ctrl::registered();
    if (f) {
        bool a = false, b = false, c = false;
        if (f->read_irq_status(&a, &b, &c) >= 0) {
            irq_cnt.fetch_add(1);
            set_acq_changed();
            f->mark_irq();
        }
    }
    errno = saved_errno;
}

} // namespace

BRISKA_FPGA::BRISKA_FPGA(osc::FpgaTransport& transport) : transport_(transport) {
    // The bulk driver is reloaded so that its buffer starts empty.
    osc::run_argv({"rmmod", kBulkModule}, nullptr);
    osc::hw_delay_ms(1000);
    osc::run_argv({"insmod", osc::sys_path(std::string(kDriverDir) + kBulkModule)}, nullptr);
    osc::hw_delay_ms(3000);

    bulk_.fd = transport_.bulk_open(kBulkDevice);
    if (bulk_.fd < 0) {
        std::printf("emmc fd open error");
    } else {
        bulk_.mapping = transport_.bulk_map(bulk_.fd, osc::kBulkMappingSize);
        if (!bulk_.mapping)
            std::printf("mmap error: %s\n", std::strerror(errno));
    }
    spi_init();
    consumed_irq_us.store(0);
    irq_fd = -1;
    last_irq_us.store(0);
    instance_init(this);
    irq_init();
}

BRISKA_FPGA::~BRISKA_FPGA() {
    if (bulk_.fd > 0)
        transport_.bulk_close(bulk_.fd);
    if (bulk_.mapping)
        transport_.bulk_unmap(bulk_.mapping, osc::kBulkMappingSize);
}

void BRISKA_FPGA::spi_init() {
    spi_fd = transport_.spi_open(kSpiDevice);
    if (spi_fd < 0) {
        std::perror("Cannot Open FPGA Commu SPI\n");
        return;
    }
    std::uint32_t mode = kSpiMode;
    if (transport_.spi_setting(spi_fd, osc::SpiSetting::mode, true, &mode) < 0 ||
        transport_.spi_setting(spi_fd, osc::SpiSetting::mode, false, &mode) < 0) {
        std::perror("BRISKA_FPGA::spi_init(), can't set spi mode");
        return;
    }
    std::uint32_t bits = kSpiBits;
    if (transport_.spi_setting(spi_fd, osc::SpiSetting::bits_per_word, true, &bits) < 0)
        std::perror("can't set bits per word");
    if (transport_.spi_setting(spi_fd, osc::SpiSetting::bits_per_word, false, &bits) < 0)
        std::perror("can't get bits per word");
    std::uint32_t speed = kSpiSpeedHz;
    if (transport_.spi_setting(spi_fd, osc::SpiSetting::max_speed_hz, true, &speed) < 0 ||
        transport_.spi_setting(spi_fd, osc::SpiSetting::max_speed_hz, false, &speed) < 0)
        std::perror("can't get max speed hz");
    std::printf("fpga spi init ok\n");
}

bool BRISKA_FPGA::read_reg(std::uint16_t address, std::uint16_t* value) {
    named_lock<std::recursive_mutex> lk(mtx_ctrl, "mtx_ctrl", __func__);
    const FpgaSpiFrame tx = pack_spi_frame(address, 0);
    std::uint8_t rx[4] = {};
    if (transport_.spi_transfer(spi_fd, tx.data(), rx, osc::SpiDir::read) <= 0) {
        std::puts("can't send spi message");
        *value = 0;
        return false;
    }
    *value = unpack_read_value(rx);
    return true;
}

bool BRISKA_FPGA::write_reg(std::uint16_t address, std::uint16_t value) {
    named_lock<std::recursive_mutex> lk(mtx_ctrl, "mtx_ctrl", __func__);
    // Every register write passes the diagnostic write record (:FPGa:DEBUg).
    fpga_debug_note_write(address, value);
    const FpgaSpiFrame tx = pack_spi_frame(address, value);
    std::uint8_t rx[4] = {};
    if (transport_.spi_transfer(spi_fd, tx.data(), rx, osc::SpiDir::write) <= 0) {
        std::puts("can't send spi message");
        return false;
    }
    return true;
}

int BRISKA_FPGA::command_read(std::uint16_t address, void* buffer, std::uint32_t size) {
    named_lock<std::recursive_mutex> lk(mtx_ctrl, "mtx_ctrl", __func__);
    if (!buffer || size > 4)
        return -1;
    std::uint16_t v = 0;
    bool ok = read_reg(address, &v);
    // Little-endian 16-bit word, no more than the buffer holds.
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
    std::memcpy(buffer, bytes, std::min<std::uint32_t>(size, 2));
    return ok ? static_cast<int>(size) : -1;
}

int BRISKA_FPGA::command_write(std::uint16_t address, const void* buffer, std::uint32_t size) {
    named_lock<std::recursive_mutex> lk(mtx_ctrl, "mtx_ctrl", __func__);
    if (!buffer || size > 4)
        return -1;
    std::uint8_t bytes[2] = {};
    std::memcpy(bytes, buffer, std::min<std::uint32_t>(size, 2));
    bool ok = write_reg(address, static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
    return ok ? static_cast<int>(size) : -1;
}

int BRISKA_FPGA::read_buf(std::uint32_t address, void* buffer, std::uint32_t size) {
    return command_read(static_cast<std::uint16_t>(address), buffer, size);
}

int BRISKA_FPGA::write_buf(std::uint32_t address, const void* buffer, std::uint32_t size) {
    return command_write(static_cast<std::uint16_t>(address), buffer, size);
}

std::uint8_t BRISKA_FPGA::read8(std::uint16_t address) { return static_cast<std::uint8_t>(read16(address)); }

std::uint16_t BRISKA_FPGA::read16(std::uint16_t address) {
    std::uint16_t v = 0;
    read_reg(address, &v);
    return v;
}

std::uint16_t BRISKA_FPGA::read16u(std::uint16_t address) { return read16(address); }

std::int16_t BRISKA_FPGA::read16s(std::uint16_t address) { return static_cast<std::int16_t>(read16(address)); }

std::uint32_t BRISKA_FPGA::read32(std::uint16_t address) {
    return read32_pair(address, static_cast<std::uint16_t>(address + 2));
}

std::uint32_t BRISKA_FPGA::read32_pair(std::uint16_t low_address, std::uint16_t high_address) {
    named_lock<std::recursive_mutex> lk(mtx_ctrl, "mtx_ctrl", __func__);
    std::uint16_t lo = 0, hi = 0;
    read_reg(low_address, &lo);
    read_reg(high_address, &hi);
    return (static_cast<std::uint32_t>(hi) << 16) | lo;
}

int BRISKA_FPGA::write16(std::uint16_t address, std::uint16_t value) {
    if (address == 50 && value == 1)
        std::printf("----------------------------------0x04a addr = %d, data = %d\n", address, value);
    return write_reg(address, value) ? 0 : -1;
}

int BRISKA_FPGA::write32(std::uint16_t low_address, std::uint16_t high_address, std::uint32_t value) {
    if (low_address == 76)
        std::printf("----------------------------------0x04c addr = %d, data = %d\n", low_address,
                    static_cast<int>(value));
    named_lock<std::recursive_mutex> lk(mtx_ctrl, "mtx_ctrl", __func__);
    bool ok = write_reg(low_address, static_cast<std::uint16_t>(value));
    ok &= write_reg(high_address, static_cast<std::uint16_t>(value >> 16));
    return ok ? 0 : -1;
}

int BRISKA_FPGA::write48(std::uint16_t address0, std::uint16_t address1, std::uint16_t address2,
                         std::uint64_t value) {
    named_lock<std::recursive_mutex> lk(mtx_ctrl, "mtx_ctrl", __func__);
    bool ok = write_reg(address0, static_cast<std::uint16_t>(value));
    ok &= write_reg(address1, static_cast<std::uint16_t>(value >> 16));
    ok &= write_reg(address2, static_cast<std::uint16_t>(value >> 32));
    return ok ? 0 : -1;
}

int BRISKA_FPGA::write64(std::uint16_t address0, std::uint16_t address1, std::uint16_t address2,
                         std::uint16_t address3, std::uint64_t value) {
    named_lock<std::recursive_mutex> lk(mtx_ctrl, "mtx_ctrl", __func__);
    bool ok = write_reg(address0, static_cast<std::uint16_t>(value));
    ok &= write_reg(address1, static_cast<std::uint16_t>(value >> 16));
    ok &= write_reg(address2, static_cast<std::uint16_t>(value >> 32));
    ok &= write_reg(address3, static_cast<std::uint16_t>(value >> 48));
    return ok ? 0 : -1;
}

int BRISKA_FPGA::read_bytes(std::uint8_t* destination, std::uint32_t total, std::uint32_t chunk) {
    if (!destination || total == 0)
        return -1;
    bulk_.total = total;
    bulk_.chunk = chunk;
    bulk_.request = 1;
    int r = transport_.bulk_request(bulk_.fd, osc::kBulkAskChunk, &bulk_);
    if (r < 0) {
        std::printf("read_bytes, ioctl: error\n");
        return r;
    }
    int n = transport_.bulk_request(bulk_.fd, osc::kBulkBytesReady, &bulk_);
    if (n < 0) {
        std::printf("LINE = %d, ioctl: error\n", 105);
        return n;
    }
    if (!bulk_.mapping)
        return -1;
    // The destination holds what is still wanted; a driver that reports more must not
    // overrun it.
    std::uint32_t count = std::min<std::uint32_t>({static_cast<std::uint32_t>(n), total,
                                                   static_cast<std::uint32_t>(osc::kBulkMappingSize)});
    std::memcpy(destination, bulk_.mapping, count);
    return static_cast<int>(count);
}

int BRISKA_FPGA::data_read(int, void* destination, int length) {
    named_lock<std::recursive_mutex> lk(mtx_ctrl, "mtx_ctrl", __func__);
    if (!destination)
        return -1;
    auto* dst = static_cast<std::uint8_t*>(destination);
    std::uint32_t remaining = bulk_read_length(length);
    while (remaining > 0) {
        int got = read_bytes(dst, remaining, next_bulk_chunk(remaining));
        if (got <= 0)
            return got < 0 ? got : -1;  // the driver stopped delivering: the data is incomplete
        remaining -= static_cast<std::uint32_t>(got);
        dst += got;
    }
    return 0;
}

void BRISKA_FPGA::irq_init() {
    irq_fd = transport_.irq_open(kIrqDevice);
    if (irq_fd < 0)
        return;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = fpga_irq_handler;
    sigemptyset(&sa.sa_mask);
    // Interrupted system calls elsewhere in the program resume instead of failing.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGIO, &sa, nullptr);
    fcntl(irq_fd, F_SETOWN, getpid());
    int flags = fcntl(irq_fd, F_GETFL);
    fcntl(irq_fd, F_SETFL, flags | O_ASYNC);
    osc::sleep_ms(1);
    bool a = false, b = false, c = false;
    read_irq_status(&a, &b, &c);
}

int BRISKA_FPGA::read_irq_status(bool* flag_a, bool* flag_b, bool* flag_c) {
    if (irq_fd < 0)
        return -1;
    std::uint8_t status[3] = {0, 0, 0};
    if (::read(irq_fd, status, sizeof status) <= 0)
        return -1;  // no status waiting: not an interrupt
    if (flag_a)
        *flag_a = status[0] != 0;
    if (flag_b)
        *flag_b = status[1] != 0;
    if (flag_c)
        *flag_c = status[2] != 0;
    return 0;
}

void BRISKA_FPGA::mark_irq() {
    last_irq_us.store(static_cast<std::int64_t>(get_time_us()));
    irq_wake_.notify();
}

bool BRISKA_FPGA::wait_irq(int timeout_ms, bool verbose) {
    flush_irq_reports();
    if (timeout_ms <= 0) {
        std::int64_t last = last_irq_us.load();
        bool result = consumed_irq_us.load() < last;
        consumed_irq_us.store(last);
        return result;
    }
    const std::int64_t start = static_cast<std::int64_t>(get_time_us());
    const std::int64_t deadline = start + static_cast<std::int64_t>(timeout_ms) * 1000;
    bool result = false;
    std::int64_t now = start;
    for (;;) {
        now = static_cast<std::int64_t>(get_time_us());
        if (now >= deadline)
            break;
        std::int64_t last = last_irq_us.load();
        if (last > consumed_irq_us.load()) {
            consumed_irq_us.store(last);
            result = true;
            break;
        }
        // Woken by the interrupt instead of looking every millisecond; the look above still
        // decides, so a stale wake-up only loops once more.
        irq_wake_.wait_ms(std::max<std::int64_t>(1, (deadline - now + 999) / 1000));
    }
    if (verbose)
        std::printf("Timeover %d/%d ms!\n", static_cast<int>((now - start) / 1000), timeout_ms);
    flush_irq_reports();
    return result;
}

BRISKA_FPGA* get_briska_fpga() {
    static BRISKA_FPGA link;
    return &link;
}
