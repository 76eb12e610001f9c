#include "plugins/app_upgrade/mcuUpdate.h"

#include "board/api/gpio_platform.h"
#include "platform/mono_clock.h"
#include "platform/sys_path.h"
#include "plugins/app_upgrade/update_config.h"
#include "board/api/upgrade_build.h"
#include "plugins/app_upgrade/upgrade_log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint8_t kAck = 0x79;

struct TargetDefaults {
    const char* section;
    int boot0;
    int nrst;
    const char* uart;
    const char* image;
};
// Upgrade program: key panel, power board; replaced key by key from "/update/config.ini".
constexpr TargetDefaults kUpdaterTargets[] = {
    {"key_mcu", 65, 66, "/dev/ttyS4", "/mcu_bin/CORVAN_QB.bin"},
    {"power_mcu", 128, 129, "/dev/ttyS5", "/mcu_bin/channel_board.bin"},
};
// Instrument application: fixed, on its own key-panel and channel-board links.
constexpr TargetDefaults kInstrumentTargets[] = {
    {"key_mcu", 21, 13, "/dev/ttyS3", "/mcu_bin/CORVAN_QB.bin"},
    {"power_mcu", 128, 129, "/dev/ttyS9", "/mcu_bin/channel_board.bin"},
};

mcu_info from_defaults(const TargetDefaults& d) {
    return {d.uart, d.boot0, d.nrst, d.image};
}

void read_target(const CSimpleIniA& ini, const char* section, mcu_info& t) {
    t.mcuBoot0Pin = static_cast<int>(ini.GetLongValue(section, "uart_boot0_pin", t.mcuBoot0Pin));
    t.mcuNrstPin = static_cast<int>(ini.GetLongValue(section, "uart_nrst_pin", t.mcuNrstPin));
    t.mcuUartName = ini.GetValue(section, "uart_port", t.mcuUartName.c_str());
    t.mcuFilePath = ini.GetValue(section, "file_path", t.mcuFilePath.c_str());
}

} // namespace

mcuUpdate::mcuUpdate() {
    if (upgrade_build() == UpgradeBuild::oscillograph) {
        keyMcuInfo_ = from_defaults(kInstrumentTargets[0]);
        probeMcuInfo_ = from_defaults(kInstrumentTargets[1]);
        UpgradeHooks h = upgrade_hooks();
        // Before the links are opened (start-up flashing) their devices are the defaults.
        std::string key_dev = h.key_panel_get_device ? h.key_panel_get_device() : std::string();
        std::string ch_dev = h.ch_board_get_device ? h.ch_board_get_device() : std::string();
        if (!key_dev.empty())
            keyMcuInfo_.mcuUartName = key_dev;
        if (!ch_dev.empty())
            probeMcuInfo_.mcuUartName = ch_dev;
        return;
    }
    keyMcuInfo_ = from_defaults(kUpdaterTargets[0]);
    probeMcuInfo_ = from_defaults(kUpdaterTargets[1]);
    CSimpleIniA ini;
    if (load_update_config(ini)) {
        read_target(ini, kUpdaterTargets[0].section, keyMcuInfo_);
        read_target(ini, kUpdaterTargets[1].section, probeMcuInfo_);
    }
    upgrade_log("\nkey_mcu uart_boot0_pin = %d\n", keyMcuInfo_.mcuBoot0Pin);
    upgrade_log("key_mcu uart_nrst_pin = %d\n", keyMcuInfo_.mcuNrstPin);
    upgrade_log("key_mcu uart_name = %s\n", keyMcuInfo_.mcuUartName.c_str());
    upgrade_log("key_mcu uart_file_path = %s\n", keyMcuInfo_.mcuFilePath.c_str());
    upgrade_log("\npower_mcu uart_boot0_pin = %d\n", probeMcuInfo_.mcuBoot0Pin);
    upgrade_log("power_mcu uart_nrst_pin = %d\n", probeMcuInfo_.mcuNrstPin);
    upgrade_log("power_mcu uart_name = %s\n", probeMcuInfo_.mcuUartName.c_str());
    upgrade_log("power_mcu uart_file_path = %s\n", probeMcuInfo_.mcuFilePath.c_str());
}

void mcuUpdate::setSerialPort(int prot, const std::string& name) {
    serialPort = prot;
    serialPortName = name;
}

void mcuUpdate::setPinNumber(int boot0, int PinNumber) {
    boot0PinNumber = boot0;
    nrstPinNumber = PinNumber;
}

bool mcuUpdate::checkPramIsOk() const {
    return serialPort != -1 && boot0PinNumber != -1 && nrstPinNumber != -1;
}

bool mcuUpdate::load_image(const std::string& filename, std::vector<std::uint8_t>& image,
                           std::uint32_t& length) {
    image.clear();
    length = 0;
    FILE* f = std::fopen(osc::sys_path(filename).c_str(), "rb");
    if (!f) {
        upgrade_log("image %s cannot be read\n", filename.c_str());
        return false;
    }
    // One byte more than the limit tells an image that is too long.
    image.resize(kMcuMaxImage + 1);
    size_t n = std::fread(image.data(), 1, image.size(), f);
    bool read_error = std::ferror(f) != 0;
    std::fclose(f);
    if (read_error || n == 0 || n > kMcuMaxImage) {
        upgrade_log(read_error ? "image %s cannot be read\n"
                    : n == 0   ? "image %s is empty\n"
                               : "image %s is longer than 65535 bytes\n",
                    filename.c_str());
        image.clear();
        return false;
    }
    length = static_cast<std::uint32_t>(n);
    // Whole blocks; the tail of the last one reads as erased flash does.
    size_t blocks = (n + kMcuBlockSize - 1) / kMcuBlockSize;
    image.resize(blocks * kMcuBlockSize);
    std::fill(image.begin() + static_cast<std::ptrdiff_t>(n), image.end(), 0xFF);
    return true;
}

bool mcuUpdate::updateMcuBin(const std::string& filename) {
    // The image is read and checked first: erasing the part and then failing on its image
    // would leave it without any firmware.
    std::vector<std::uint8_t> image;
    std::uint32_t length = 0;
    if (!load_image(filename, image, length))
        return false;

    bool ok = checkPramIsOk() && setPinOut() && configSerialPort();
    if (ok) {
        // Whatever came in before the reset is not an answer to this attempt: the late answer
        // of an attempt that already gave up, or what the part's application sent on a link
        // borrowed from its reader. Read as the acknowledgement of the synchronisation it would
        // put every later answer one step out of place.
        ::tcflush(serialPort, TCIFLUSH);
        write_byte(0x7F);
        osc::hw_delay_ms(2);
        ok = ISP_Wait_Ack();
    }
    if (ok)
        upgrade_progress(target_name_, "erasing", 0);
    ok = ok && ISP_GetCommands() && ISP_EraseNPages();
    ok = ok && send_data(image.data(), static_cast<std::uint16_t>(length));
    unsetPinOut();
    return ok;
}

bool mcuUpdate::setPinOut() {
    if (!checkPramIsOk())
        return false;
    gpio_export(boot0PinNumber);
    gpio_export(nrstPinNumber);
    gpio_direction(boot0PinNumber, 1);
    gpio_direction(nrstPinNumber, 1);
    gpio_write(boot0PinNumber, true);
    gpio_write(nrstPinNumber, false);
    osc::hw_delay_ms(2);
    gpio_write(nrstPinNumber, true);
    osc::hw_delay_ms(300);
    return true;
}

bool mcuUpdate::unsetPinOut() {
    if (!checkPramIsOk())
        return false;
    gpio_write(boot0PinNumber, false);
    gpio_write(nrstPinNumber, false);
    osc::hw_delay_ms(2);
    gpio_write(nrstPinNumber, true);
    gpio_unexport(boot0PinNumber);
    gpio_unexport(nrstPinNumber);
    return true;
}

bool mcuUpdate::configSerialPort() {
    int probe = ::open(osc::sys_path(serialPortName).c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (probe < 0) {
        upgrade_log("can not open serial port %s\n", serialPortName.c_str());
        return false;
    }
    ::close(probe);
    termios t{};
    if (::tcgetattr(serialPort, &t) != 0) {
        upgrade_log("can't get serial options\n");
        return false;
    }
    ::cfsetispeed(&t, B115200);
    ::cfsetospeed(&t, B115200);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    t.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
    t.c_cflag |= CS8;
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHOE | ISIG);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 1;
    if (::tcsetattr(serialPort, TCSANOW, &t) != 0) {
        upgrade_log("can't set serial options\n");
        return false;
    }
    return true;
}

bool mcuUpdate::write_byte(std::uint8_t b) {
    ssize_t n;
    do {
        n = ::write(serialPort, &b, 1);
    } while (n < 0 && errno == EINTR);
    return n == 1;
}

// Data bytes go out 400 us apart on the board; the delay seam counts whole milliseconds, so
// the pause is taken once a millisecond has gathered.
void mcuUpdate::pace_data_byte() {
    paced_us_ += 400;
    if (paced_us_ >= 1000) {
        osc::hw_delay_ms(paced_us_ / 1000);
        paced_us_ %= 1000;
    }
}

bool mcuUpdate::ISP_Wait_Ack() {
    upgrade_log("start read\n");
    std::uint8_t b = 0;
    ssize_t n;
    do {
        n = ::read(serialPort, &b, 1);
    } while (n < 0 && errno == EINTR);
    upgrade_log("start read end bytes = %d\n", static_cast<int>(n));
    if (n <= 0)
        return false;
    upgrade_log("ack = %x\r\n", b);
    return b == kAck;
}

bool mcuUpdate::ISP_Synch() {
    write_byte(0x7F);
    osc::hw_delay_ms(2);
    return ISP_Wait_Ack();
}

size_t mcuUpdate::read_bytes(std::uint8_t* buf, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(serialPort, buf + got, n - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += static_cast<size_t>(r);
    }
    return got;
}

// Reply: ACK, the count N of the bytes that follow minus 1, the bootloader version, N command
// codes, ACK.
bool mcuUpdate::ISP_GetCommands() {
    commands_.clear();
    write_byte(0x00);
    osc::hw_delay_ms(2);
    write_byte(0xFF);
    osc::hw_delay_ms(2);
    if (!ISP_Wait_Ack())
        return false;
    std::uint8_t count = 0;
    if (read_bytes(&count, 1) != 1)
        return false;
    std::vector<std::uint8_t> rest(count + 2u);
    if (read_bytes(rest.data(), rest.size()) != rest.size() || rest.back() != kAck) {
        upgrade_log("get: the command list is incomplete\n");
        return false;
    }
    commands_.assign(rest.begin() + 1, rest.end() - 1);
    return true;
}

bool mcuUpdate::offers(std::uint8_t command) const {
    return std::find(commands_.begin(), commands_.end(), command) != commands_.end();
}

// Global erase by Extended Erase: the special count 0xFFFF and its checksum 0x00.
bool mcuUpdate::erase_extended() {
    upgrade_log("extended erase\n");
    write_byte(0x44);
    osc::hw_delay_ms(10);
    write_byte(0xBB);
    osc::hw_delay_ms(10);
    if (!ISP_Wait_Ack())
        return false;
    for (std::uint8_t b : {0xFF, 0xFF, 0x00}) {
        write_byte(b);
        osc::hw_delay_ms(10);
    }
    return ISP_Wait_Ack();
}

bool mcuUpdate::ISP_EraseNPages() {
    if (!commands_.empty() && !offers(0x43)) {
        if (offers(0x44))
            return erase_extended();
        upgrade_log("the bootloader offers no erase command\n");
        return false;
    }
    write_byte(0x43);
    osc::hw_delay_ms(10);
    write_byte(0xBC);
    osc::hw_delay_ms(10);
    if (!ISP_Wait_Ack())
        return false;
    write_byte(0xFF);
    osc::hw_delay_ms(10);
    write_byte(0x00);
    osc::hw_delay_ms(10);
    return ISP_Wait_Ack();
}

bool mcuUpdate::ISP_WriteBytes(std::uint32_t address, const std::uint8_t* pWriteData,
                               std::uint16_t writeLength) {
    if (writeLength == 0 || writeLength > kMcuBlockSize || !pWriteData)
        return false;
    write_byte(0x31);
    osc::hw_delay_ms(2);
    write_byte(0xCE);
    osc::hw_delay_ms(2);
    if (!ISP_Wait_Ack()) {
        upgrade_log("写FLASH请求失败\n");
        return false;
    }
    std::uint8_t addr[4] = {static_cast<std::uint8_t>(address >> 24),
                            static_cast<std::uint8_t>(address >> 16), static_cast<std::uint8_t>(address >> 8),
                            static_cast<std::uint8_t>(address)};
    for (std::uint8_t a : addr) {
        write_byte(a);
        osc::hw_delay_ms(2);
    }
    write_byte(ISP_GetCheckSum(addr, 4));
    osc::hw_delay_ms(2);
    if (!ISP_Wait_Ack()) {
        upgrade_log("发送起始地址和校验失败\n");
        return false;
    }
    std::uint8_t count = static_cast<std::uint8_t>(writeLength - 1);
    write_byte(count);
    osc::hw_delay_ms(2);
    upgrade_log("writeLength+++++++++++++++++= %d\n", writeLength);
    std::uint8_t sum = count;
    for (std::uint16_t i = 0; i < writeLength; ++i) {
        write_byte(pWriteData[i]);
        sum ^= pWriteData[i];
        pace_data_byte();
    }
    write_byte(sum);
    osc::hw_delay_ms(2);
    if (ISP_Wait_Ack())
        return true;
    upgrade_log("写flash失败\n");
    return false;
}

bool mcuUpdate::send_data(const std::uint8_t* data, std::uint16_t total_size) {
    if (total_size == 0)
        return true;
    const unsigned blocks = (total_size + kMcuBlockSize - 1u) / kMcuBlockSize;
    for (unsigned i = 0; i < blocks; ++i) {
        upgrade_progress(target_name_, "writing", static_cast<int>(i * 100 / blocks));
        const std::uint32_t address = kMcuFlashBase + i * kMcuBlockSize;
        const std::uint8_t* block = data + static_cast<size_t>(i) * kMcuBlockSize;
        for (int failures = 0; !ISP_WriteBytes(address, block, kMcuBlockSize);) {
            ++failures;
            upgrade_log("写入数据失败\n");
            upgrade_log("address++++++++++++++++++++++++++++++%X\r\n", address);
            if (failures > 10)
                return false;
            upgrade_log("retry_count = %d\n", failures);
        }
    }
    upgrade_progress(target_name_, "written", 100);
    return true;
}

bool mcuUpdate::getBinfile(const std::string& filename, std::uint8_t* buf, std::uint32_t& size) {
    if (!buf)
        return false;
    FILE* f = std::fopen(osc::sys_path(filename).c_str(), "rb");
    if (!f)
        return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long end = ok ? std::ftell(f) : -1;
    ok = end >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        size = static_cast<std::uint32_t>(end);
        ok = std::fread(buf, 1, size, f) == size;
    }
    std::fclose(f);
    return ok;
}

std::uint8_t mcuUpdate::ISP_GetCheckSum(const std::uint8_t* pdata, std::uint32_t length) {
    if (length == 0 || !pdata)
        return 0;
    if (length == 1)
        return static_cast<std::uint8_t>(pdata[0] ^ 0xFF);
    std::uint8_t x = 0;
    for (std::uint32_t i = 0; i < length; ++i)
        x ^= pdata[i];
    return x;
}

void copyPointerToArray(const std::uint8_t* pointer, std::uint8_t* array, std::size_t size) {
    if (pointer && array && size)
        std::memcpy(array, pointer, size);
}
