#pragma once
// One amplifier per channel on its own node (CH1 "/dev/spidev0.2" .. CH4 "/dev/spidev0.5"),
// a 16-bit control word per channel: attenuation step in bits 3..0, high-gain preamplifier in
// bit 4, filter code in bits 8..6. A word is sent, as [0, high, low] at 2 MHz, only when it
// differs from the word last sent; a word counts as sent only once the chip took it, so a
// failed send is repeated by the next call.
#include "board/api/VGA_Ctrl.h"

#include <cstdint>

class VGA_LMH6518_SPI : public VGA_Ctrl {
public:
    static constexpr int kChannels = 4;
    static constexpr std::uint32_t kSpeedHz = 2000000;

    void configure(int ch, int unused_a, int unused_b, int filter) override;
    void configure_default(int ch, int x) override;
    void set_gain(int ch, const CHANNEL_HW_INFO* info) override;
    void set_gain_max(int ch) override;
    void set_gain_min(int ch) override;

    // Gain value g (truncated): bit 4 of g and the attenuation step g & 0xF, at most 10.
    void set_gain_value(int ch, float gain);
    // Gain value of a vertical range index (limited to 0..12).
    static int gain_of_range(int v_range);

    std::uint16_t word(int ch) const { return valid(ch) ? vga_word[ch] : 0; }
    std::uint16_t sent(int ch) const { return valid(ch) ? vga_sent[ch] : 0; }

private:
    static bool valid(int ch) { return ch >= 0 && ch < kChannels; }

    std::uint16_t vga_word[kChannels] = {};
    std::uint16_t vga_sent[kChannels] = {};
};
