#include "board/channel/talvenoxa_io.h"

#include "base/console_log.h"
#include "platform/mono_clock.h"
#include "base/named_lock.h"
#include "platform/spi_device_transport.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

// Attenuator relay code by vertical range index.
constexpr int kRelayCode[] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 3, 3, 3};
constexpr int kTopRange = static_cast<int>(sizeof kRelayCode / sizeof kRelayCode[0]) - 1;
// Bit of z per channel; bits 0 and 1 of the code follow it.
constexpr int kZBit[4] = {5, 1, 13, 9};
constexpr std::uint8_t kForcedHighBit = 0x01;  // bit 8 of the word on the wire

std::atomic<MSO_IO_Ctrl*> g_io{nullptr};

MsoIoSources& sources() {
    static MsoIoSources s;
    return s;
}

} // namespace

void set_mso_io_sources(MsoIoSources s) { sources() = std::move(s); }
const MsoIoSources& mso_io_sources() { return sources(); }

talvenoxa_io::talvenoxa_io() { spi_init(); }

talvenoxa_io::~talvenoxa_io() {
    if (fd >= 0)
        osc::spi_device_transport().close(fd);
}

int talvenoxa_io::relay_code_of_range(int v_range) { return kRelayCode[std::clamp(v_range, 0, kTopRange)]; }

int talvenoxa_io::spi_init() {
    auto& t = osc::spi_device_transport();
    if (fd >= 0)
        t.close(fd);
    fd = t.open(kDevice, true);
    if (fd < 0) {
        std::perror("Cannot Open spidev0.11\n");
        return 0;
    }
    std::uint32_t mode = 0;
    if (t.setting(fd, osc::SpiDevSetting::mode, true, &mode) < 0 ||
        t.setting(fd, osc::SpiDevSetting::mode, false, &mode) < 0) {
        std::perror("talvenoxa_io::spi_init(), can't set spi mode");
        return 0;
    }
    std::uint32_t bits = 8;
    if (t.setting(fd, osc::SpiDevSetting::bits_per_word, true, &bits) < 0) {
        std::perror("can't set bits per word");
        return 0;
    }
    if (t.setting(fd, osc::SpiDevSetting::bits_per_word, false, &bits) < 0) {
        std::perror("can't get bits per word");
        return 0;
    }
    std::uint32_t speed = 1000000;
    if (t.setting(fd, osc::SpiDevSetting::max_speed_hz, true, &speed) < 0 ||
        t.setting(fd, osc::SpiDevSetting::max_speed_hz, false, &speed) < 0) {
        std::perror("can't get max speed hz");
        return 0;
    }
    std::printf(" spi init ok\n");
    return 1;
}

void talvenoxa_io::set_channel(int ch, const CHANNEL_HW_INFO* info) {
    if (!info || ch < 0 || ch > 3)
        return;
    const int code = relay_code_of_range(info->v_range);
    const int z = info->coupling == 0 ? 1 : 0;
    const int bits = z | (code & 1) << 1 | ((code >> 1) & 1) << 2;
    const int shift = kZBit[ch];
    relay_word = static_cast<std::uint16_t>((relay_word & ~(0x7 << shift)) | bits << shift);
}

void talvenoxa_io::set_trigger_path(int, int) {}

void talvenoxa_io::clear_trigger_path() {}

void talvenoxa_io::send_cmd() {
    {
        named_lock<std::mutex> lk(mtx, "mtx", "send_cmd");
        if (relay_word == relay_last_sent)
            return;
        // A node that was missing at start may have come up since.
        if (fd < 0)
            spi_init();
        const std::uint8_t tx[2] = {static_cast<std::uint8_t>((relay_word >> 8) | kForcedHighBit),
                                    static_cast<std::uint8_t>(relay_word & 0xFF)};
        std::uint8_t rx[2] = {0, 0};
        osc::SpiMessage m;
        m.tx = tx;
        m.rx = rx;
        m.len = 2;
        m.speed_hz = kSpeedHz;
        m.bits_per_word = 8;
        int r = fd < 0 ? -1 : osc::spi_device_transport().transfer(fd, m);
        if (r <= 0)
            std::perror("SPI_IOC_MESSAGE failed");
        else
            relay_last_sent = relay_word;
    }
    osc::hw_delay_ms(kSettleMs);
}

void talvenoxa_io::update_all() {
    const MsoIoSources& src = mso_io_sources();
    for (int ch = 0; ch < 4; ++ch) {
        CHANNEL_HW_INFO info;
        if (src.channel_hw_info && src.channel_hw_info(ch, &info))
            set_channel(ch, &info);
        int source = 0;
        int coupling_bits = 0;
        if (src.trigger_path && src.trigger_path(&source, &coupling_bits))
            set_trigger_path(source, coupling_bits);
        else
            clear_trigger_path();
    }
}

void talvenoxa_io::clear() { relay_word = 0; }

talvenoxa_io& get_talvenoxa_io() {
    static talvenoxa_io io;
    return io;
}

void mso_io_init() {
    static std::mutex mtx;
    named_lock<std::mutex> lk(mtx, "mtx", "mso_io_init");
    if (!g_io.load())
        g_io.store(&get_talvenoxa_io());
}

MSO_IO_Ctrl* get_mso_io() {
    if (!g_io.load())
        mso_io_init();
    return g_io.load();
}
