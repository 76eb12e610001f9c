#pragma once
// The board's two-channel waveform generator on "/dev/spidev1.0". Each 4-byte message is
// one register word: register number, then value, each low byte first. (880, R) addresses
// R; every other word writes its own register, at once (the apply strobe 982 changes
// nothing here). Channel registers go to the channel last written to 980.
//
// What a channel drives, open circuit:
//   frequency  f = word48(898) x 250 MHz / 2^48; a 48-bit phase accumulator advances by it
//              every 4 ns of the board's time line; phase word32(910) adds (phase << 16)
//   wave       930 = 0: the 4096-sample table (984 written 1, 0, 1 resets the write
//              position; 986 = table type + 0x10 for G2; 988 appends), sample = the top
//              12 bits of the accumulator; 930 = 1: the edge generator, rising from low to
//              high until phase 940, high until 946, falling until 952, low to the end
//   amplitude  Vpp = 936 / 65535 x full scale (932: 6.0, 1.2, 0.24, 0.048 V) x the
//              correction table's gain at f (table type 3; 65535 = 1; unity until sent)
//   offset     from the offset bridge (990 written 0, 1, 0 latches 992: port in bits
//              12..14, 12-bit code, bit 15 = a command word): ports 0/1 fine/coarse of G1,
//              3/2 fine/coarse of G2; (k x 0.001 + r x 1.964636542239686e-05) x (code bit 0
//              ? 0.4 : 2.0), k = coarse - 2048, r = fine - coarse
//   934        output relay (off: 0 V); 938 inverts the wave about the offset
// Modulation (896: 1 AM, 2 FM) plays the 1024-sample modulating table (type 1, 0..16383) at
// word48(914) x 250 MHz / 2^48: AM scales the wave by (1 - D) + D x m / 16383 with
// D = word48(922) / 2^47; FM moves the frequency by dev x (m / 16383 - 0.5), dev the
// peak-to-peak deviation word48(922) x 250 MHz / 2^48.
#include "board/sim/fpga/SimGeneratorOutput.h"
#include "board/sim/frontend/SimSpiChip.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace osc::sim {

class SimAwg : public SimSpiChip {
public:
    static constexpr const char* kPath = "/dev/spidev1.0";
    static constexpr int kRegisters = 1024;
    static constexpr int kBaseTable = 4096;
    static constexpr int kShortTable = 1024;
    // Big enough for a test run of many whole wave tables (4096 words each), small enough to
    // bound what a client repeating register reads can make the program keep (16 MB).
    static constexpr std::size_t kWordLogLimit = 1 << 22;

    SimAwg() : SimSpiChip(kPath) {}

    // The value last written to a channel register (0 before).
    std::uint16_t reg(int ch, int reg) const;
    std::uint64_t wide(int ch, int reg, int words) const;  // low word first
    // The words received, in order: all of them, or once kWordLogLimit came, the latest
    // kWordLogLimit / 2 at least; none while logging() is off.
    std::vector<std::uint32_t> words() const;  // reg | value << 16
    // Data words that did not follow an address word of their register: what two
    // interleaved operations would leave.
    int protocol_errors() const;
    // Latched offset codes of a channel (coarse, fine); 2048 until latched.
    int offset_coarse(int ch) const;
    int offset_fine(int ch) const;
    // Words latched through the generator DAC bridge (994/996), bounded like words().
    std::vector<std::uint16_t> gen_dac_words() const;
    std::vector<std::int16_t> base_table(int ch) const;
    std::vector<std::uint16_t> amp_table(int ch) const;
    void reset();

    // The outputs as they stand now.
    std::shared_ptr<const SimGeneratorOutput> output() const;

protected:
    void receive(const std::uint8_t* tx, std::size_t len, std::uint8_t* rx) override;
    void drop_logs() override;

private:
    void write(std::uint16_t reg, std::uint16_t value);
    void strobe(std::array<int, 3>& seq, int value);

    struct Channel {
        std::array<std::uint16_t, kRegisters + 2> regs{};
        std::vector<std::int16_t> base = std::vector<std::int16_t>(kBaseTable, 0);
        std::vector<std::int16_t> mod = std::vector<std::int16_t>(kShortTable, 0);
        std::vector<std::uint16_t> amp = std::vector<std::uint16_t>(kShortTable, 0xFFFF);
    };
    std::array<Channel, 2> ch_;
    int selected_ = 0;
    int address_ = -1;
    int protocol_errors_ = 0;
    std::array<int, 3> table_reset_{-1, -1, -1};
    std::array<int, 3> offset_strobe_{-1, -1, -1};
    std::array<int, 3> gen_strobe_{-1, -1, -1};
    int table_type_ = 0;
    int table_ch_ = 0;
    std::size_t table_pos_ = 0;
    std::uint16_t offset_data_ = 0;
    std::uint16_t gen_data_ = 0;
    std::array<int, 8> ports_{2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048};
    std::vector<std::uint16_t> gen_dac_;
    std::vector<std::uint32_t> words_;
    std::uint64_t version_ = 0;
    mutable std::uint64_t cached_version_ = ~0ull;
    mutable std::shared_ptr<const SimGeneratorOutput> cached_;
};

// The running program's generator; the process entry attaches it.
SimAwg& sim_awg();

} // namespace osc::sim
