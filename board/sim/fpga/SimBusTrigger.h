#pragma once
// The serial-bus side of the simulated trigger block: it reads the protocol registers the
// firmware programs back into one description per type (what tests inspect) and picks, from
// the frames a bus generator drives, the ones the description fires on.
//
// Fired events are frame starts. Conditions the block compares: the CAN, CAN FD and CAN XL
// identifier and data conditions (each frame's identifier and data bytes against value and
// mask; a frame of the other identifier format never matches); the UART data condition (each
// character against the data byte, firing at the character's start bit); the LIN identifier,
// data and identifier-and-data conditions (a frame's protected identifier, with or without
// its parity bits, and its first data bytes); the FlexRay identifier, cycle, data and
// identifier-and-data conditions (the data from the byte offset when it is on); the 1-Wire
// ROM command, device command, ROM identifier and data conditions; the I3C broadcast,
// command code, address, data and address-and-data conditions (SDR); the MIL-STD-1553B
// command, status and data word conditions (the word's fields and parity bit) and the parity
// error condition, firing at the word's sync; the Manchester header, data and end conditions
// (the header, any data word or the end field against its pattern); the SENT fast-channel
// status, data, CRC, combined, CRC error and pulse error conditions, and its slow-channel
// conditions on the serial messages the status nibbles carry (firing at the message's first
// frame: short and enhanced ID, data and CRC, the CRC error, and the sync at every message);
// the ARINC 429 word start and end, label, SDI, data, SSM and label-and-bits conditions and
// its parity, bit-count and gap errors (a word is a frame); the I2C address, data and address-and-data conditions (a frame's address and
// direction, and its first data bytes, against value and mask); the SPI data condition (a
// frame's first words, bit by bit, against the pattern); and the I2S and TDM data conditions
// (each word against the pattern, which fires at the word's start; the word-select and
// frame-sync conditions fire at every word or frame). Every other condition of the protocol
// types fires at every frame start.
#include <array>
#include <cstdint>
#include <vector>

namespace osc::sim {

class SimFpga;
struct SimBusStream;

// FPGA type codes (register 544) of the protocol triggers the block reads.
namespace bus_type {
constexpr std::uint16_t kUart = 12, kI2c = 13, kSpi = 14;
constexpr std::uint16_t kCan = 15, kLin = 16, kFlexRay = 17, kCanFd = 20, kI2s = 21, kTdm = 22, kMil1553 = 23,
                        kManchester = 24, kSentFast = 25, kSentSlow = 26, kArinc429 = 27, kOneWire = 28, kI3c = 29,
                        kCanXl = 30;
} // namespace bus_type

// Mode codes of the CAN family's condition registers that compare frame contents.
namespace can_mode {
constexpr int kId = 2, kData = 3, kIdData = 4;
} // namespace can_mode

// Conditions of the UART (register 2614 bits 8..9), I2C (register 2690 bits 10..12) and SPI
// (register 2620 bit 8) triggers that compare frame contents.
namespace uart_mode {
constexpr int kData = 3;
} // namespace uart_mode
namespace i2c_mode {
constexpr int kAddress = 4, kData = 5, kAddressData = 6;
} // namespace i2c_mode
namespace spi_mode {
constexpr int kData = 1;
} // namespace spi_mode
// Conditions of the FlexRay (register 2824 bits 12..15) and 1-Wire (register 2614 bits 7..9)
// triggers that compare frame contents.
namespace flexray_mode {
constexpr int kId = 2, kCycle = 3, kData = 5, kIdData = 6;
} // namespace flexray_mode
namespace onewire_mode {
constexpr int kRomCommand = 1, kDeviceCommand = 2, kRomId = 3, kData = 4;
} // namespace onewire_mode
// Conditions of the I3C trigger (register 2614 bits 0..4) that compare frame contents.
namespace i3c_mode {
constexpr int kBroadcast = 3, kCcc = 4, kAddress = 5, kData = 6, kAddressData = 7;
} // namespace i3c_mode
// Conditions of the MIL-STD-1553B trigger (register 2842 bits 11..14) that compare words,
// and the parity kind of its error condition (register 2844 bits 12..13).
namespace mil1553_mode {
constexpr int kCommand = 1, kStatus = 2, kData = 3, kError = 4;
constexpr int kParityError = 0;
} // namespace mil1553_mode
// Conditions of the Manchester trigger (register 2864 bits 12..15) that compare fields.
namespace manchester_mode {
constexpr int kHeader = 1, kData = 2, kEnd = 3;
} // namespace manchester_mode
// Fast-channel conditions of the SENT trigger (register 2890 bits 5..8) that compare frames.
namespace sent_mode {
constexpr int kStatus = 1, kData = 2, kCrc = 3, kStatusData = 4, kStatusDataCrc = 5, kCrcError = 6,
              kPulseError = 7;
} // namespace sent_mode
// Slow-channel conditions of the SENT trigger (register 2902 bits 0..3).
namespace sent_slow_mode {
constexpr int kSync = 0, kId = 1, kData = 2, kCrc = 3, kIdData = 4, kShortId = 5, kShortData = 6, kShortCrc = 7,
              kShortIdData = 8, kCrcError = 9;
} // namespace sent_slow_mode
// Conditions of the ARINC 429 trigger (register 2934 bits 0..7).
namespace arinc_mode {
constexpr int kWordStart = 0, kWordEnd = 1, kLabel = 2, kSdi = 3, kData = 4, kSsm = 5, kLabelBits = 6,
              kParityError = 7, kBitError = 8, kGapError = 9, kAnyError = 10;
} // namespace arinc_mode
// Conditions of the LIN trigger (register 2796 bits 10..12) that compare frame contents.
namespace lin_mode {
constexpr int kId = 1, kData = 2, kIdData = 3;
} // namespace lin_mode

// Conditions of the audio trigger (register 2838 bits 12..13).
namespace audio_mode {
constexpr int kFrame = 0, kData = 1, kChannelData = 2;
} // namespace audio_mode

struct SimBusTriggerSettings {
    std::uint16_t type_code = 0;       // register 544
    std::uint8_t source = 0;           // register 2614 bits 10..14: the bus line
    std::uint32_t bit_time = 0;        // registers 2604/2606, 6.25 ps units
    int condition = 0;                 // the type's mode or condition code
    bool extended = false;             // CAN family: a 29-bit identifier
    std::uint32_t id = 0;              // identifier value (29-bit numbers keep the base in 18..28)
    std::uint32_t id_mask = 0;         // bit 1 = don't care
    bool read = false;                 // I2C, I3C: the address compared is a read
    int id_bits = 0;                   // LIN: identifier bits compared (8 with parity, 6 without)
    int data_bytes = 0;                // bytes compared
    std::array<std::uint8_t, 16> data{};       // compared bytes in bus order
    std::array<std::uint8_t, 16> data_mask{};  // bit 1 = don't care
    // SPI: the pattern's bit count; data/data_mask then hold the pattern field, bit i of the
    // field (bit i % 8 of byte i / 8) being the i-th last bit of the compared words.
    int pattern_bits = 0;
    // FlexRay: the cycle count and its mask, and the first payload byte compared.
    int cycle = 0, cycle_mask = 0, data_offset = 0;
    // 1-Wire: the ROM command byte the condition names, the device command and the data byte
    // with their masks; the ROM identifier is data/data_mask (family code first).
    int rom_command = 0;
    std::uint8_t device_command = 0, device_command_mask = 0, data_byte = 0, data_byte_mask = 0;
    // I3C: the common command code and its mask.
    std::uint8_t ccc = 0, ccc_mask = 0;
    // MIL-STD-1553B: the 16-bit word of the condition's kind and its mask (bit 1 = don't
    // care), the parity bit compared (-1: don't care) and the error kind.
    std::uint16_t mil_word = 0, mil_mask = 0xFFFF;
    int mil_parity = -1, error_kind = 0;
    // Manchester: the header and end patterns with their masks (the data pattern is id/id_mask);
    // every mask has its bits above the field's compared length set.
    std::uint32_t header = 0, header_mask = 0, end = 0, end_mask = 0;
    // SENT fast channel: the data nibbles compared (the frame's first ones, the first the most
    // significant of the number), the data, and the status and CRC nibbles with their masks.
    int sent_nibbles = 0;
    std::uint32_t sent_data = 0;
    std::uint8_t sent_status = 0, sent_status_mask = 0, sent_crc = 0, sent_crc_mask = 0;
    // SENT slow channel: the short message's ID, data and CRC, the enhanced message's ID, data
    // and CRC, each with its mask, and the enhanced format compared (true: 4-bit ID).
    std::uint32_t short_id = 0, short_id_mask = 0, short_data = 0, short_data_mask = 0, short_crc = 0,
                  short_crc_mask = 0;
    std::uint32_t long_id = 0, long_id_mask = 0, long_data = 0, long_data_mask = 0, long_crc = 0,
                  long_crc_mask = 0;
    bool long_four_bit_id = false;
    // ARINC 429: the label, SDI, data and SSM patterns with their masks.
    std::uint32_t label = 0, label_mask = 0, sdi = 0, sdi_mask = 0, ssm = 0, ssm_mask = 0, arinc_data = 0,
                  arinc_data_mask = 0;
    // Audio: the word length, the pattern and mask aligned to the top of 32 bits, the
    // compared TDM channel and the audio channel of the data condition (0 any, 1 left, 2 right).
    // UART: word_bits data bits and the data byte in word. SPI: word_bits bits a word.
    int word_bits = 0;
    std::uint32_t word = 0;
    std::uint32_t word_mask = 0;
    int channel = 0;
    int channel_kind = 0;
    // Whether the protocol type is one the block reads.
    bool known = false;
};

SimBusTriggerSettings decode_bus_trigger(const SimFpga& fpga);

// The times within one pass of `stream` at which the settings fire, ascending.
std::vector<std::int64_t> bus_trigger_events(const SimBusTriggerSettings& s, const SimBusStream& stream);

} // namespace osc::sim
