#include "core/mso/fpga_self_test.h"

#include "board/api/FPGA_Ctrl.h"
#include "base/console_log.h"
#include "platform/mono_clock.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

FpgaInfoTable g_info;
std::atomic<unsigned> g_errors{0};

constexpr std::uint16_t kInfoFirst = 5120;
constexpr std::uint16_t kStreamSelect = 170;
constexpr std::uint16_t kStatusWord = 816;
constexpr std::uint16_t kEchoWrite = 148;
constexpr std::uint16_t kEchoRead = 916;

} // namespace

const FpgaInfoTable& get_fpga_info_table() { return g_info; }
unsigned get_fpga_self_test_errors() { return g_errors.load(); }

int fpga_info_test() {
    FPGA_Ctrl* link = FPGA_Ctrl::get_instance();
    int r = 0;
    for (int i = 0; i < 6; ++i) {
        const std::uint16_t addr = static_cast<std::uint16_t>(kInfoFirst + 2 * i);
        g_info.value[i] = link ? link->read16(addr) : 0;
        r = std::printf("FPGA_INFO_TEST: addr = %x, val = %x\r\n", addr, g_info.value[i]);
    }
    return r;
}

unsigned fpga_register_self_test() {
    FPGA_Ctrl* link = FPGA_Ctrl::get_instance();
    if (!link)
        return 0;
    link->write16(kStreamSelect, 0);
    std::printf("------------------------------------888------------\r");
    std::printf("w[\33[1;31m0x330:0x%04X\33[m] \n", link->read16(kStatusWord));
    osc::sleep_ms(50);
    unsigned errors = 0;
    for (int i = 0; i < 10; ++i) {
        const std::uint16_t a = static_cast<std::uint16_t>(std::rand() & 0xFFFF);
        link->write16(kEchoWrite, static_cast<std::uint16_t>(~a));
        link->write16(kEchoWrite, a);
        osc::sleep_us(100);
        const std::uint16_t b = link->read16(kEchoRead);
        if (b == a) {
            std::printf("%5d:w[0x%04X] ---> r390[0x%04X] erro_cnt = %u\n", i, a, a, errors);
        } else {
            ++errors;
            std::printf("%5d:w[\33[1;31m0x%04X\33[m] ---> r390[\33[1;31m0x%04X\33[m] erro_cnt = %u\n", i, a, b, errors);
        }
    }
    osc::sleep_ms(2);
    g_errors = errors;
    if (errors)
        ERROR_PRINT("FPGA register self-test: %u of 10 read-backs wrong\r\n", errors);
    return errors;
}
