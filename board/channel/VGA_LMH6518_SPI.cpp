#include "board/channel/VGA_LMH6518_SPI.h"

#include "base/console_log.h"
#include "board/channel/dac_ctrl.h"
#include "platform/mono_clock.h"
#include "base/named_lock.h"
#include "board/channel/spidev_driver.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace {

constexpr const char* kNodes[VGA_LMH6518_SPI::kChannels] = {"/dev/spidev0.2", "/dev/spidev0.3", "/dev/spidev0.4",
                                                            "/dev/spidev0.5"};
// Gain value by vertical range index.
constexpr int kGainTable[] = {16, 19, 23, 0, 3, 7, 25, 2, 6, 9, 2, 6, 9};
constexpr int kTopRange = static_cast<int>(sizeof kGainTable / sizeof kGainTable[0]) - 1;
constexpr std::uint16_t kFilterField = 0x7 << 6;
constexpr std::uint16_t kReservedBit = 1 << 10;
constexpr std::uint16_t kGainField = 0x1F;
constexpr int kMaxAttenuation = 10;
constexpr int kSettleUs = 100;

std::atomic<VGA_LMH6518_SPI*> g_vga{nullptr};

} // namespace

int VGA_LMH6518_SPI::gain_of_range(int v_range) { return kGainTable[std::clamp(v_range, 0, kTopRange)]; }

void VGA_LMH6518_SPI::configure(int ch, int, int, int filter) {
    DEBUG_PRINT("+++++++++++++++++++++++++++++++++++++++++++VGA_LMH6518_SPI::configure\r");
    if (!valid(ch))
        return;
    spidev_driver spi;
    spi.init(kNodes[ch], 0);
    DEBUG_PRINT("debug     dev_name = %s \n", kNodes[ch]);
    if (spi.get_fd() < 0) {
        ERROR_HEADER();
        log_error("SPI open error!\n");
        return;
    }
    vga_word[ch] = static_cast<std::uint16_t>((vga_word[ch] & ~(kReservedBit | kFilterField)) | ((filter & 7) << 6));
    DEBUG_PRINT("compare vga:ch<%d><%04x><%04x>..\r\n", ch, vga_sent[ch], vga_word[ch]);
    if (vga_word[ch] == vga_sent[ch])
        return;
    DEBUG_PRINT("vga:ch<%d><%04x>..\r\n", ch, vga_word[ch]);
    const std::uint8_t tx[3] = {0x00, static_cast<std::uint8_t>(vga_word[ch] >> 8),
                                static_cast<std::uint8_t>(vga_word[ch] & 0xFF)};
    if (spi.transfer(tx, nullptr, 3, kSpeedHz) == 0)
        vga_sent[ch] = vga_word[ch];
    osc::sleep_us(kSettleUs);
}

void VGA_LMH6518_SPI::configure_default(int ch, int x) { configure(ch, x, 0, 1); }

void VGA_LMH6518_SPI::set_gain_value(int ch, float gain) {
    if (!valid(ch))
        return;
    const int g = static_cast<int>(std::trunc(gain));
    const int step = std::min(g & 0xF, kMaxAttenuation);
    vga_word[ch] = static_cast<std::uint16_t>((vga_word[ch] & ~kGainField) | (g & 0x10) | step);
    DEBUG_PRINT("\033[1;37mset_gain_value = %f..\r\n", gain);
    configure(ch, 1, 0, 0);
}

void VGA_LMH6518_SPI::set_gain(int ch, const CHANNEL_HW_INFO* info) {
    if (!info)
        return;
    const int level = std::clamp<int>(info->v_range, 0, kTopRange);
    // Every gain change programs it: a debug line, not an error.
    DEBUG_PRINT("vga_level = %d  ch = %d\n", level, ch);
    if (!valid(ch))
        ch = 0;
    // The gain step goes out with filter code 0 first, and only when the gain changes: a
    // repeated call with the same settings must leave the chip alone.
    const int g = kGainTable[level];
    const int gain_bits = (g & 0x10) | std::min(g & 0xF, kMaxAttenuation);
    if ((vga_word[ch] & kGainField) != gain_bits)
        set_gain_value(ch, static_cast<float>(g));
    configure(ch, 1, 0, info->bandwidth_limit == 1 ? 1 : 4);
}

void VGA_LMH6518_SPI::set_gain_max(int ch) {
    if (valid(ch))
        set_gain_value(ch, 16);
}

void VGA_LMH6518_SPI::set_gain_min(int ch) {
    if (valid(ch))
        set_gain_value(ch, 0);
}

void vga_init() {
    static std::mutex mtx;
    named_lock<std::mutex> lk(mtx, "mtx", "vga_init");
    get_dac_ctrl();
    if (!g_vga.load())
        g_vga.store(new VGA_LMH6518_SPI());
}

VGA_Ctrl* get_vga() {
    while (!g_vga.load())
        vga_init();
    return g_vga.load();
}
