#pragma once
// The serial buses and digital levels the simulated board drives into its inputs: each bus
// generator turns a frame description into line levels on one or more inputs (the analog
// channels CH1-CH4 in volts, the digital inputs D0-D15 as levels), repeated for ever with
// a gap between passes. They come from the "digital" and "buses" sections of
// "sim/board.json":
//
//   "digital": { "probe": true },
//   "buses": [
//     { "protocol": "uart", "inputs": ["D0"], "rate": 9600, "text": "Hello",
//       "data_bits": 8, "parity": "none", "stop_bits": 1, "msb_first": false,
//       "inverted": false, "gap": 1, "frame_gap": 20, "errors": [ {"index": 2, "kind": "parity"} ] },
//     { "protocol": "i2c", "inputs": ["D1", "D2"], "rate": 100000,
//       "frames": [ {"address": 80, "read": false, "data": [1, 2], "nack": [1]} ] },
//     { "protocol": "spi", "inputs": ["D3", "D4", "D5"], "rate": 1000000, "bits": 8,
//       "msb_first": true, "cs_active_low": true, "frames": [[1, 2, 3]], "duty": 0.5,
//       "cs_setup_ns": 1500, "cs_hold_ns": 1000,
//       "glitch": {"line": "clock", "at_ns": 500, "width_ns": 40, "height": 0.5} },
//     { "protocol": "can", "inputs": ["CH1"], "rate": 500000, "low": 0, "high": 3.3,
//       "frames": [ {"id": 291, "extended": false, "data": [1, 2], "remote": false} ] },
//     { "protocol": "lin", "inputs": ["D6"], "rate": 19200, "enhanced": true,
//       "frames": [ {"id": 16, "data": [1, 2], "bad_checksum": false, "bad_sync": false} ] },
//     { "protocol": "i2s", "inputs": ["D8", "D9", "D10"], "rate": 1024000, "bits": 16,
//       "frames": [[4660, 22136]] },
//     { "protocol": "tdm", "inputs": ["D8", "D9", "D10"], "rate": 2048000, "bits": 16,
//       "frames": [[1, 2, 3, 4]] },
//     { "protocol": "onewire", "inputs": ["D11"], "frames": [ {"rom_command": 51,
//       "rom_id": [40, 1, 2, 3, 4, 5, 6, 7]}, {"rom_command": 204, "command": 190, "data": [1, 2]} ] },
//     { "protocol": "i3c", "inputs": ["D13", "D14"], "rate": 1000000,
//       "frames": [ {"address": 8, "read": false, "data": [1, 2]}, {"ccc": 6, "data": [3]} ] },
//     { "protocol": "mil1553", "inputs": ["CH2"], "low": -1, "high": 1,
//       "words": [ {"type": "command", "rt": 5, "tr": 0, "sub": 2, "count": 1},
//                  {"type": "data", "value": 4660, "bad_parity": false},
//                  {"type": "status", "rt": 5, "bits": 0} ] },
//     { "protocol": "manchester", "inputs": ["D15"], "rate": 9600, "thomas": false, "idle": 0,
//       "start_bits": 1, "sync_bits": 0, "header_bits": 8, "word_bits": 8, "end_bits": 0,
//       "frame_space": 8, "frames": [ {"header": 165, "data": [1, 2], "end": 0} ] },
//     { "protocol": "sent", "inputs": ["CH3"], "tick_ns": 3000, "pause": false,
//       "frames": [ {"status": 0, "data": [1, 2, 3, 4, 5, 6], "bad_crc": false, "bad_pulse": false} ],
//       "messages": [ {"kind": "short", "id": 3, "data": 165, "bad_crc": false},
//                     {"kind": "enhanced", "id": 90, "data": 1234, "id_bits": 8} ] },
//     { "protocol": "arinc429", "inputs": ["CH4"], "rate": 100000, "low": -5, "high": 5,
//       "words": [ {"label": 131, "sdi": 1, "data": 4660, "ssm": 3, "bad_parity": false,
//                   "bits": 32, "gap": 4} ] },
//     { "protocol": "flexray", "inputs": ["D12"], "rate": 10000000,
//       "frames": [ {"id": 5, "cycle": 3, "data": [1, 2], "sync": false, "startup": false,
//                    "bad_header_crc": false, "bad_crc": false} ] },
//     { "protocol": "script", "inputs": ["D7"], "rate": 100000,
//       "fields": [ {"code": 35, "value": 4660, "bits": 16, "flag": false} ] } ]
//
// Lines of a bus, in the order of "inputs": UART, CAN, LIN, 1-Wire, FlexRay, MIL-STD-1553B,
// Manchester, SENT, ARINC 429 and scripted buses one (the data); I2C and I3C SCL then SDA; SPI clock,
// MOSI, chip select; I2S clock, word select, data; TDM clock, frame sync, data. I2S, TDM,
// 1-Wire and FlexRay are driven with their real line coding (I2S word select one bit ahead
// of the word, TDM one frame-sync clock before each frame, 1-Wire standard-speed reset,
// presence and time slots with "rate" taken as the slot rate, FlexRay channel A frames with
// byte start sequences, both CRCs and the channel idle delimiter), and so are I3C,
// MIL-STD-1553B, Manchester, SENT and ARINC 429 (each generator's own comment says how); their
// generators keep the field list the simulated decoder reports for them. "rate" is the bit
// (or clock) rate in bit/s; "gap" the idle time between characters (UART, in bits) and
// "frame_gap" between frames and after the last frame (in bits). An analog input swings
// between "low" and "high" volts (0 and 3.3 by default), with linear edges of "rise_ns" and
// "fall_ns" (steps by default). A scripted bus sends each field's value MSB first, one bit
// per bit time, and keeps its field list: the simulated decoder reports those fields for the
// decoder codes it does not decode bit by bit.
//
// "digital": "probe" says whether a logic probe is plugged (true by default).
// Without a "buses" section the board drives a UART stream on D0: 9600 bit/s, 8N1, "Hello".
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace osc::sim {

// Field codes the decoder reports for the fields the generators mark (and the trigger
// block compares).
namespace bus_field {
constexpr std::uint8_t kCanBaseId = 10, kCanExtId = 5, kCanDlc = 6, kCanData = 2, kCanCrc = 7, kCanAck = 30,
                       kCanEof = 29;
constexpr std::uint8_t kUartData = 2;
constexpr std::uint8_t kI2cAddrWrite = 0, kI2cAddrRead = 1, kI2cData = 2, kI2cAck = 3;
constexpr std::uint8_t kSpiWord = 2;
constexpr std::uint8_t kLinPid = 10, kLinData = 2;
constexpr std::uint8_t kOwReset = 1, kOwPresence = 2, kOwRomCommand = 3, kOwFamily = 4, kOwId = 5,
                       kOwIdCrc = 6, kOwDeviceCommand = 7, kOwData = 8;
constexpr std::uint8_t kFrId = 10, kFrData = 2, kFrCycle = 21;
constexpr std::uint8_t kI3cAddrWrite = 0, kI3cAddrRead = 1, kI3cData = 2, kI3cCcc = 4;
constexpr std::uint8_t kMil1553Command = 1, kMil1553Status = 2, kMil1553Data = 3;
constexpr std::uint8_t kManHeader = 1, kManData = 2, kManEnd = 3;
constexpr std::uint8_t kSentStatus = 1, kSentData = 2, kSentCrc = 3, kSentPulseError = 4;
constexpr std::uint8_t kArincLabel = 1, kArincSdi = 2, kArincData = 3, kArincSsm = 4, kArincParity = 5,
                       kArincError = 6;
constexpr std::uint8_t kI2sLeft = 32, kI2sRight = 33;
constexpr std::uint8_t kTdmFirstCode = 34;
} // namespace bus_field

// A field of a decoded frame: what a decoder reports for it, in ps of one pass of the stream.
struct SimBusField {
    std::uint8_t code = 0;
    bool flag = false;
    std::uint32_t value = 0;
    std::int64_t start_ps = 0;
    std::int64_t end_ps = 0;
};

// A runt pulse on one line of a stream (analog inputs only), repeated every pass.
struct SimBusRunt {
    std::size_t line = 0;
    std::int64_t at_ps = 0;
    std::int64_t width_ps = 0;
    double height = 0.5; // fraction of the swing
};

struct SimBusStream {
    std::string protocol;
    std::vector<int> inputs;          // 0..3 CH1-CH4, 4..19 D0-D15
    double rate = 9600;
    double low_v = 0.0, high_v = 3.3;
    // Per line: the level at the pass's start and the times at which it toggles.
    std::vector<bool> idle;
    std::vector<std::vector<std::int64_t>> edges;
    std::int64_t period_ps = 1;
    std::vector<std::int64_t> frame_starts;  // within a pass, ascending
    std::vector<SimBusField> fields;         // scripted buses
    // Analog inputs: linear edges of these durations ("rise_ns", "fall_ns"; 0 a step) and runts.
    double rise_ps = 0, fall_ps = 0;
    std::vector<SimBusRunt> runts;
    // Return-to-zero lines (ARINC 429) have a third level between low and high: per line, the
    // times at which the line reaches or leaves it (empty: a two-level line) and whether it
    // rests there at the pass's start. At its null level a line sits at null_v volts (steps,
    // not ramps) and reads low on a digital input.
    std::vector<std::vector<std::int64_t>> null_edges;
    std::vector<bool> null_idle;
    double null_v = 0.0;

    bool level(std::size_t line, std::int64_t t_ps) const;
    double volts(std::size_t line, std::int64_t t_ps) const;
};

// The SENT CRCs the generator sends and the trigger block checks: CRC-4 (x^4 + x^3 + x^2 + 1,
// seed 5) over nibbles and a trailing zero nibble (the fast channel and short serial
// messages), and CRC-6 (x^6 + x^4 + x^3 + 1, seed 0x15) over bits and six trailing zero bits
// (enhanced serial messages: bit 2 then bit 3 of the status nibbles of frames 7 to 18).
std::uint8_t sent_crc4(const std::vector<std::uint32_t>& nibbles);
std::uint8_t sent_crc6(const std::vector<bool>& bits);

class SimBusSignals {
public:
    static constexpr int kDigital = 16;
    static constexpr int kFirstDigital = 4;

    // The default: a UART stream on D0 and a plugged probe.
    SimBusSignals();

    // Reads the "digital" and "buses" sections of a parsed board file; a missing "buses"
    // keeps the default stream. Each problem is appended to errors.
    void parse(const void* json_object, std::vector<std::string>& errors);

    bool probe_plugged() const { return probe_; }
    const std::vector<SimBusStream>& streams() const { return streams_; }
    // The stream driving input `source` (0..19) and which of its lines it is; null when none.
    const SimBusStream* driving(int source, std::size_t* line = nullptr) const;
    // The level of D0-D15 at a time: bit i = D<i> (inputs no bus drives are low).
    std::uint16_t digital_word(std::int64_t t_ps) const;
    // The comparators of the inputs at rest: an input no bus drives reads high while its
    // group's threshold DAC code (D0-D7: l8_code, D8-D15: h8_code) lies below the input's own
    // switching code ("digital": {"threshold_codes": [16 codes]}); without codes they read low.
    void set_threshold_codes(const std::array<int, 16>& codes) { threshold_codes_ = codes; has_threshold_codes_ = true; }
    bool has_threshold_codes() const { return has_threshold_codes_; }
    std::uint16_t resting_word(int l8_code, int h8_code) const;
    bool drives_analog(int ch) const { return ch >= 0 && ch < kFirstDigital && drivers_[static_cast<std::size_t>(ch)].stream >= 0; }
    double analog_volts(int ch, std::int64_t t_ps) const;
    // Frame starts of the stream driving `source` in [from_ps, to_ps), ascending.
    std::vector<std::int64_t> frame_starts(int source, std::int64_t from_ps, std::int64_t to_ps) const;
    // Times within one pass of the stream driving `source` (ascending), repeated over every
    // pass that meets [from_ps, to_ps).
    std::vector<std::int64_t> repeat(int source, const std::vector<std::int64_t>& in_pass, std::int64_t from_ps,
                                     std::int64_t to_ps) const;

    // Builds a stream from one JSON bus description (for tests); false with the reason.
    static bool build(const void* json_bus, SimBusStream* out, std::string* error);
    static int input_of(const std::string& name);

private:
    void index();

    std::vector<SimBusStream> streams_;
    bool probe_ = true;
    std::array<int, 16> threshold_codes_{};
    bool has_threshold_codes_ = false;
    // Which stream (index, -1 none) and line drives each input 0..19.
    struct Driver {
        int stream = -1;
        std::size_t line = 0;
    };
    std::array<Driver, kFirstDigital + kDigital> drivers_{};
};

} // namespace osc::sim
