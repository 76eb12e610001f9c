#include "board/sim/fpga/SimAcquisitionBoard.h"

#include "board/sim/fpga/SimDecoder.h"
#include "board/sim/fpga/SimSearchEngine.h"

#include "board/sim/fpga/SimAcquisition.h"
#include "board/sim/fpga/SimDisplayEngine.h"
#include "board/sim/fpga/SimFpga.h"
#include "board/sim/fpga/SimPassFail.h"
#include "board/sim/fpga/SimRecordEngine.h"
#include "board/sim/fpga/SimScanFifo.h"

#include <functional>
#include <vector>

namespace osc::sim {
namespace {

// The scan FIFOs sit behind the acquisition's own decimation (flow code 74 times deep_gap
// 76/78): the firmware sizes a scan sweep from the product of that and the FIFO's
// decimation, so their input runs at the ADC rate divided by it.
double scan_input_rate(SimFpga& fpga, const SimAcquisition& engine) {
    const std::uint32_t gap = fpga.peek(76) | static_cast<std::uint32_t>(fpga.peek(78)) << 16;
    const double decimation = static_cast<double>(flow_step_of_code(fpga.peek(74))) * (gap == 0 ? 1 : gap);
    return engine.adc_rate() / decimation;
}

} // namespace

void attach_acquisition_board(SimFpga& fpga, SimAcquisition& engine, SimScanFifo& fifo, SimDisplayEngine& display,
                              SimPassFail* pass_fail) {
    engine.set_record_sink([&display, pass_fail](const SimCaptureSettings& s, std::array<SimRecordPtr, 4>& records,
                                                 const SimAcquisition::StandingCount& if_standing) {
        display.set_interp_offset_unit(s.adc_rate / 625000000.0);
        for (int ch = 0; ch < 4; ++ch) {
            if (!(s.channel_mask & (1u << ch)))
                continue;
            SimRecordPtr codes = std::move(records[static_cast<std::size_t>(ch)]);
            if (s.fir && codes) {
                // The filtered words carry the code shifted left by 4.
                std::vector<std::uint16_t> shifted = codes->points();
                for (std::uint16_t& c : shifted)
                    c = static_cast<std::uint16_t>(c >> 4);
                codes = SimRecordData::stored(std::move(shifted));
            }
            display.set_record(ch, std::move(codes), s.trigger_index, s.thin);
        }
        if (pass_fail && pass_fail->enabled() && pass_fail->comparing()) {
            const int src = pass_fail->source();
            if (src >= 0 && src < 4 && (s.channel_mask & (1u << src))) {
                std::vector<float> minima, maxima;
                display.column_extremes(src, minima, maxima);
                // A stop that came while the columns were worked out leaves the counts as the
                // program saw them when it stopped; one that comes during the count waits for it.
                if_standing([&] { pass_fail->compare(src, minima.data(), maxima.data(), static_cast<int>(minima.size())); });
            }
        }
    });
    fifo.set_source([&engine](int c, double t0, double dt, std::uint16_t* out, std::size_t n) {
        engine.scan_samples(c, t0, dt, out, n);
    });
    fifo.set_adc_rate(scan_input_rate(fpga, engine));
    // The rate as it stands at every step; the FIFOs only use it while their sweep runs, when
    // their own tick keeps the steps coming.
    fpga.add_timed_tick([&engine, &fifo](SimFpga& f) {
        fifo.set_adc_rate(scan_input_rate(f, engine));
        return SimFpga::kNothingDue;
    });
    fpga.claim(SimAcquisition::kRegSysRst, SimAcquisition::kRegSysRst, nullptr,
               [&fpga, &engine, &fifo](std::uint16_t, std::uint16_t value) {
                   engine.on_system_reset(value);
                   fifo.set_adc_rate(scan_input_rate(fpga, engine));
                   fifo.on_system_reset(value);
               });
}

void sim_attach_acquisition_board() {
    static const bool attached = [] {
        attach_acquisition_board(sim_fpga(), sim_acquisition(), sim_scan_fifo(), sim_display_engine(),
                                 &sim_pass_fail());
        // The decoder reports the scripted buses' fields of the board file's generators.
        sim_decoder().set_buses(sim_acquisition().signals().buses());
        sim_search_engine();
        sim_record_engine();
        return true;
    }();
    (void)attached;
}

} // namespace osc::sim
