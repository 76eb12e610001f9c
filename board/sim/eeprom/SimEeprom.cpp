#include "board/sim/eeprom/SimEeprom.h"

#include "platform/atomic_file.h"
#include "platform/command_policy.h"
#include "platform/mono_clock.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

std::string SimEeprom::host_file() const { return osc::sys_path(FILE_PATH); }

std::vector<std::uint8_t> SimEeprom::load() {
    std::vector<std::uint8_t> bytes(SIZE, 0xFF);
    std::ifstream f(host_file(), std::ios::binary);
    if (f)
        f.read(reinterpret_cast<char*>(bytes.data()), SIZE);
    return bytes;
}

void SimEeprom::store(const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path p = host_file();
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    // Replaced whole, as the settings files are: a second reader never sees a cut chip
    // image. Not synchronised: the simulated board's own file.
    write_file_atomic(p.string(), bytes.data(), SIZE, false);
}

void SimEeprom::store_changes(const std::vector<std::uint8_t>& old, const std::vector<std::uint8_t>& bytes,
                              std::uint32_t block) {
    std::uint32_t lo = BLOCK, hi = 0;
    for (std::uint32_t i = 0; i < BLOCK; ++i) {
        if (old[block + i] != bytes[block + i]) {
            lo = std::min(lo, i);
            hi = i + 1;
        }
    }
    const std::string path = host_file();
    if (lo >= hi && ::access(path.c_str(), F_OK) == 0)
        return; // the chip already held these bytes
    if (!osc::write_allowed(path))
        return;
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size != static_cast<off_t>(SIZE) || lo >= hi) {
        if (fd >= 0)
            ::close(fd);
        store(bytes);
        return;
    }
    // One write of at most a block, inside the file's first page: the kernel copies it
    // into the file whole, so a process killed at any moment leaves the old or the new
    // bytes of the transfer, never a mix, and a reader of the file never waits for a rename.
    const std::size_t len = hi - lo;
    ssize_t n = ::pwrite(fd, bytes.data() + block + lo, len, static_cast<off_t>(block + lo));
    ::close(fd);
    if (n != static_cast<ssize_t>(len))
        store(bytes);
}

std::vector<std::uint8_t> SimEeprom::contents() {
    std::lock_guard<std::mutex> g(mtx_);
    return load();
}

void SimEeprom::fill(std::uint8_t byte) {
    std::lock_guard<std::mutex> g(mtx_);
    store(std::vector<std::uint8_t>(SIZE, byte));
}

void SimEeprom::fail_next_transfers(int n) {
    std::lock_guard<std::mutex> g(mtx_);
    fail_next_ = n;
}

void SimEeprom::fail_reads_in(std::uint32_t addr, std::uint32_t len) {
    std::lock_guard<std::mutex> g(mtx_);
    fail_read_addr_ = addr;
    fail_read_len_ = len;
}

void SimEeprom::clear_faults() {
    std::lock_guard<std::mutex> g(mtx_);
    fail_next_ = 0;
    fail_read_len_ = 0;
}

void SimEeprom::power_on() {
    std::lock_guard<std::mutex> g(mtx_);
    busy_until_ns_ = 0;
    pointer_ = 0;
}

int SimEeprom::transfer(osc::I2cMsg* msgs, int count) {
    std::lock_guard<std::mutex> g(mtx_);
    ++transfers_;
    if (count < 1 || count > 2 || !msgs) {
        errno = EINVAL;
        return -1;
    }
    std::uint16_t slave = msgs[0].addr;
    if (slave < BASE_SLAVE || slave >= BASE_SLAVE + SIZE / BLOCK) {
        errno = ENXIO;
        return -1;
    }
    if (osc::mono_ns() < busy_until_ns_) {
        errno = ENXIO; // busy with its write cycle: no acknowledge
        return -1;
    }
    if (fail_next_ > 0) {
        --fail_next_;
        errno = EIO;
        return -1;
    }
    std::uint32_t block = static_cast<std::uint32_t>(slave - BASE_SLAVE) * BLOCK;
    if (msgs[0].flags & osc::I2C_MSG_READ) {
        errno = EINVAL;
        return -1;
    }
    if (msgs[0].len >= 1)
        pointer_ = msgs[0].buf[0];
    if (count == 2) {
        if (!(msgs[1].flags & osc::I2C_MSG_READ) || msgs[1].addr != slave) {
            errno = EINVAL;
            return -1;
        }
        std::vector<std::uint8_t> bytes = load();
        for (std::uint16_t i = 0; i < msgs[1].len; ++i) {
            std::uint32_t a = block + static_cast<std::uint8_t>(pointer_ + i);
            if (fail_read_len_ && a >= fail_read_addr_ && a < fail_read_addr_ + fail_read_len_) {
                errno = EIO;
                return -1;
            }
            msgs[1].buf[i] = bytes[a];
        }
        pointer_ = static_cast<std::uint8_t>(pointer_ + msgs[1].len);
        return 2;
    }
    if (msgs[0].len > 1) {
        const std::vector<std::uint8_t> old = load();
        std::vector<std::uint8_t> bytes = old;
        for (std::uint16_t i = 1; i < msgs[0].len; ++i)
            bytes[block + static_cast<std::uint8_t>(pointer_ + i - 1)] = msgs[0].buf[i];
        store_changes(old, bytes, block);
        busy_until_ns_ = osc::mono_ns() + write_cycle_ms_ * 1'000'000;
    }
    return 1;
}
