// libFuzzer entry: arbitrary bytes as the simulated board's board.json, read by the signal
// and temperature readers; the signals it sets are then evaluated.
#include "board/sim/fpga/SimBoardSignals.h"
#include "board/sim/fpga/SimVoltmeter.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
volatile double g_sink;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string json(reinterpret_cast<const char*>(data), size);
    osc::sim::SimBoardSignals signals;
    signals.parse(json);
    for (int ch = 0; ch < osc::sim::SimBoardSignals::kChannels; ++ch)
        for (std::int64_t t : {std::int64_t{0}, std::int64_t{123456789}, std::int64_t{-5}})
            g_sink = g_sink + signals.clean_volts(ch, t, 1e-9) + signals.volts(ch, t, 0.0, 7);
    osc::sim::SimBoardTemperature temperature;
    osc::sim::SimVoltmeter::parse_temperature(json, &temperature);
    return 0;
}
