#pragma once
// The serial-bus decoder of the simulated FPGA. The program starts one decode pass per bus:
// it writes the bit-period count (2608/2610: samples per bit x 1024, or the SPI idle time in
// samples), the select code (2602), the comparator codes of the analog sources (2562 + 2 x
// channel), the protocol words (2962..2968, 2986), the read offset (286/288/304, from the
// record's trigger point), then the read-back registers: 2590 := 1, source 2586/2588 := 1
// (decoder results), start 2578/2580, depth 2582/2584. The write of 2584 runs the pass.
//
// The pass slices the selected lines of the acquired records (analog: code >= the level-0
// comparator; digital: the level of D<n>), from the read window's first point for `depth`
// points, and decodes them with the registers as written: a wrong register gives a wrong
// decode. Select codes 0 UART, 1 I2C, 2 SPI, 3 CAN and 5 LIN are decoded bit by bit; for
// every other code the decoder reports the field list of the scripted bus on the source.
//
// Each field becomes one 20-byte record in the stream-12 queue (marker AA A5 5A, code and
// flag, start, 4 reserved bytes, data, end; little-endian; start and end count points from
// the window's first point), ascending; the queue is zero-padded to a multiple of 16 bytes
// and then reports the done bit.
#include "board/sim/fpga/SimBusSignals.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace osc::sim {

class SimFpga;
class SimReadPath;

struct SimDecodedField {
    std::uint8_t code = 0;
    bool flag = false;
    std::uint32_t value = 0;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

// The decoder's registers as one pass reads them.
struct SimDecoderRegs {
    std::uint16_t select = 0;
    double bit_samples = 0;         // samples per bit (2608/2610 / 1024)
    std::uint32_t period_raw = 0;   // 2608/2610 as written
    std::uint16_t comparator[4] = {2048, 2048, 2048, 2048};
    std::uint16_t uart = 0, spi_cs = 0, spi_sel = 0, spi_pol = 0, lin = 0;
};

class SimDecoder {
public:
    SimDecoder(SimFpga& fpga, SimReadPath& read_path);
    SimDecoder(const SimDecoder&) = delete;
    SimDecoder& operator=(const SimDecoder&) = delete;

    // The bus generators whose scripted field lists the decoder reports.
    void set_buses(std::shared_ptr<const SimBusSignals> buses);

    // Decodes sliced lines (one level per point, per line in the protocol's line order)
    // with the given registers; positions count from the first point. For scripted codes
    // `script` lists the fields already placed in points.
    static std::vector<SimDecodedField> decode(const SimDecoderRegs& regs,
                                               const std::vector<std::vector<std::uint8_t>>& lines);
    // The sources (0..19) of the lines a select code reads, from the protocol words.
    static std::vector<int> line_sources(const SimDecoderRegs& regs);
    static void encode(const SimDecodedField& f, std::uint8_t out[20]);

    std::uint64_t passes() const;

private:
    void run_pass();
    SimDecoderRegs read_regs() const;

    SimFpga& fpga_;
    SimReadPath& read_path_;
    mutable std::mutex mtx_;
    std::shared_ptr<const SimBusSignals> buses_;
    std::uint64_t passes_ = 0;
    // The sliced lines of the last pass (only run_pass, in the FPGA's write hook, uses them):
    // kept, so that a window of millions of points is not allocated and faulted in anew on
    // every pass.
    std::vector<std::vector<std::uint8_t>> lines_;
};

// The running program's decoder on sim_fpga() and sim_read_path(), made on first use.
SimDecoder& sim_decoder();

} // namespace osc::sim
