#include "board/channel/NCS23322_Ctrl.h"

#include "base/console_log.h"
#include "platform/mono_clock.h"
#include "board/channel/ncs23322_init_table.h"
#include "base/run_switches.h"
#include "platform/spi_device_transport.h"
#include "platform/shell_quote.h"
#include "platform/sys_path.h"
#include "platform/sysfs_gpio.h"
#include "platform/system_printf.h"

#include <cstdio>

namespace {

constexpr std::uint8_t kCmdAddress = 0x00;
constexpr std::uint8_t kCmdWrite = 0x40;
constexpr std::uint8_t kCmdRead = 0x80;
constexpr std::uint8_t kCmdReadIncrement = 0xA0;
constexpr std::uint8_t kCmdBurstWrite = 0xE0;
constexpr std::uint8_t kPageRegister = 0x01;
constexpr int kBurstMax = 14;
constexpr const char* kSendFailed = "can't send spi message, NCS23322_Ctrl";

constexpr const char* kLoader = "/run/media/mmcblk0p7/oscillograph/fpga_load";
constexpr const char* kBitstream = "/run/media/mmcblk0p7/oscillograph/fpga/talvenoxa.bit";

// Sets up the node; false when the rest of the set-up is skipped.
bool configure(int fd) {
    auto& t = osc::spi_device_transport();
    std::uint32_t mode = 0;
    if (t.setting(fd, osc::SpiDevSetting::mode, true, &mode) < 0 ||
        t.setting(fd, osc::SpiDevSetting::mode, false, &mode) < 0) {
        std::printf("can't set spi mode\n");
        return false;
    }
    std::printf("spi set mode is %d\n", 0);
    std::uint32_t bits = 8;
    if (t.setting(fd, osc::SpiDevSetting::bits_per_word, true, &bits) < 0)
        std::printf("can't set bits per word\n");
    if (t.setting(fd, osc::SpiDevSetting::bits_per_word, false, &bits) < 0) {
        std::printf("can't get bits per word\n");
        return false;
    }
    std::printf("spi set bits is %d\n", 8);
    std::uint32_t speed = 1000000;
    if (t.setting(fd, osc::SpiDevSetting::max_speed_hz, true, &speed) < 0)
        std::printf("can't get max speed hz\n");
    if (t.setting(fd, osc::SpiDevSetting::max_speed_hz, false, &speed) < 0)
        std::printf("can't get max speed hz\n");
    return true;
}

} // namespace

NCS23322_Ctrl::NCS23322_Ctrl() {
    fd = osc::spi_device_transport().open(kDevice, true);
    if (fd < 0)
        std::printf("can not open NCS23322_SPI_DEV\n");
    else
        configure(fd);
    gpio_unexport(kResetGpio);
    gpio_export(kResetGpio);
    gpio_direction(kResetGpio, 1);
}

NCS23322_Ctrl::~NCS23322_Ctrl() {
    if (fd >= 0)
        osc::spi_device_transport().close(fd);
    gpio_unexport(kResetGpio);
    std::printf("~NCS23322_Ctrl\n");
}

bool NCS23322_Ctrl::message(std::uint8_t cmd, std::uint8_t data, std::uint8_t* answer, const char* what) {
    std::uint8_t tx[2] = {cmd, data};
    std::uint8_t rx[2] = {0, 0};
    osc::SpiMessage m;
    m.tx = tx;
    m.rx = rx;
    m.len = 2;
    int r = fd < 0 ? -1 : osc::spi_device_transport().transfer(fd, m);
    if (r <= 0) {
        log_error("%s\n", what);
        return false;
    }
    if (answer)
        *answer = rx[1];
    return true;
}

bool NCS23322_Ctrl::select_page(std::uint8_t page) {
    bool ok = message(kCmdAddress, kPageRegister, nullptr, kSendFailed);
    return message(kCmdWrite, page, nullptr, kSendFailed) && ok;
}

bool NCS23322_Ctrl::write_reg(std::uint16_t address, std::uint8_t value) {
    bool ok = select_page(static_cast<std::uint8_t>(address >> 8));
    ok = message(kCmdAddress, static_cast<std::uint8_t>(address & 0xFF), nullptr, kSendFailed) && ok;
    return message(kCmdWrite, value, nullptr, kSendFailed) && ok;
}

std::uint8_t NCS23322_Ctrl::read_reg(std::uint8_t page, std::uint8_t reg) {
    select_page(page);
    message(kCmdAddress, reg, nullptr, kSendFailed);
    std::uint8_t v = 0;
    message(kCmdRead, 0x00, &v, "can't send spi message");
    std::printf(">>>read :page=%x:addr=%x:val=%x\n", page, reg, v);
    return v;
}

std::uint16_t NCS23322_Ctrl::read_reg16(std::uint8_t page, std::uint8_t reg) {
    return static_cast<std::uint16_t>(read_reg(page, reg) | read_reg(page, static_cast<std::uint8_t>(reg + 1)) << 8);
}

std::uint32_t NCS23322_Ctrl::read_reg32(std::uint8_t page, std::uint8_t reg) {
    return read_reg16(page, reg) | static_cast<std::uint32_t>(read_reg16(page, static_cast<std::uint8_t>(reg + 2))) << 16;
}

std::vector<std::uint8_t> NCS23322_Ctrl::read_block(std::uint8_t page, std::uint8_t reg, int count) {
    std::vector<std::uint8_t> out;
    if (count <= 0 || fd < 0)
        return out;
    select_page(page);
    message(kCmdAddress, reg, nullptr, kSendFailed);
    std::vector<std::uint8_t> tx(static_cast<std::size_t>(count) + 1, 0);
    std::vector<std::uint8_t> rx(tx.size(), 0);
    tx[0] = kCmdReadIncrement;
    osc::SpiMessage m;
    m.tx = tx.data();
    m.rx = rx.data();
    m.len = static_cast<std::uint32_t>(tx.size());
    if (osc::spi_device_transport().transfer(fd, m) <= 0) {
        log_error("%s\n", kSendFailed);
        return out;
    }
    out.assign(rx.begin() + 1, rx.end());
    for (int i = 0; i < count; ++i)
        std::printf("page=%x:addr=%x:(%d)val=%x\n", page, reg + i, i, out[static_cast<std::size_t>(i)]);
    return out;
}

bool NCS23322_Ctrl::write_burst(std::uint8_t reg, const std::uint8_t* data, int count) {
    if (!data || count <= 0 || count > kBurstMax || fd < 0)
        return false;
    std::uint8_t tx[2 + kBurstMax] = {kCmdBurstWrite, reg};
    for (int i = 0; i < count; ++i)
        tx[2 + i] = data[i];
    osc::SpiMessage m;
    m.tx = tx;
    m.len = static_cast<std::uint32_t>(2 + count);
    if (osc::spi_device_transport().transfer(fd, m) <= 0) {
        log_error("%s\n", kSendFailed);
        return false;
    }
    return true;
}

void NCS23322_Ctrl::init() {
    gpio_set_val(kResetGpio, 0);
    osc::hw_delay_ms(5);
    gpio_set_val(kResetGpio, 1);
    osc::hw_delay_ms(5);
    for (const Ncs23322Block& b : ncs23322_init_table) {
        for (int i = b.first; i < b.first + b.count; ++i)
            write_reg(ncs23322_init_writes[i].address, ncs23322_init_writes[i].value);
        if (b.pause_ms > 0)
            osc::hw_delay_ms(b.pause_ms);
    }
    read_reg(0, 2);
    read_reg(0, 3);
}

void pll_init() {
    NCS23322_Ctrl chip;
    chip.init();
    osc::hw_delay_ms(100);
    std::printf("pll init ok\n");
    const int fpga_on = get_run_switches()->enFpga;
    std::printf("FPGA_EN = > %d in pll_init\n", fpga_on);
    if (fpga_on) {
        // The loader's exit status decides nothing here: the FPGA link is the first to notice.
        system_printf("%s %s", osc::shell_quoted(osc::sys_path(kLoader)).c_str(),
                      osc::shell_quoted(osc::sys_path(kBitstream)).c_str());
        osc::hw_delay_ms(3000);
    }
}
