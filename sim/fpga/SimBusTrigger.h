#pragma once
// The serial-bus side of the simulated trigger block: it reads the protocol registers the
// firmware programs back into one description per type (what tests inspect) and picks, from
// the frames a bus generator drives, the ones the description fires on.
//
// Fired events are frame starts. Conditions the block compares: the CAN, CAN FD and CAN XL
// identifier and data conditions (each frame's identifier and data bytes against value and
// mask; a frame of the other identifier format never matches), and the I2S and TDM data
// conditions (each word against the pattern, which fires at the word's start; the word-select
// and frame-sync conditions fire at every word or frame). Every other condition of the
// protocol types fires at every frame start.
#include <array>
#include <cstdint>
#include <vector>

namespace osc::sim {

class SimFpga;
struct SimBusStream;

// FPGA type codes (register 544) of the protocol triggers the block reads.
namespace bus_type {
constexpr std::uint16_t kCan = 15, kLin = 16, kFlexRay = 17, kCanFd = 20, kI2s = 21, kTdm = 22, kMil1553 = 23,
                        kManchester = 24, kSentFast = 25, kSentSlow = 26, kArinc429 = 27, kOneWire = 28, kI3c = 29,
                        kCanXl = 30;
} // namespace bus_type

// Mode codes of the CAN family's condition registers that compare frame contents.
namespace can_mode {
constexpr int kId = 2, kData = 3, kIdData = 4;
} // namespace can_mode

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
    int data_bytes = 0;                // bytes compared
    std::array<std::uint8_t, 16> data{};       // compared bytes in bus order
    std::array<std::uint8_t, 16> data_mask{};  // bit 1 = don't care
    // Audio: the word length, the pattern and mask aligned to the top of 32 bits, the
    // compared TDM channel and the audio channel of the data condition (0 any, 1 left, 2 right).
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
