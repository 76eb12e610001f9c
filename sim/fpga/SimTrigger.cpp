#include "SimTrigger.h"

#include "SimFpga.h"

namespace osc::sim {

SimTriggerSettings decode_trigger_settings(const SimFpga&) { return {}; }

void publish_trigger_position(SimFpga& fpga, const SimTriggerResult& r) {
    fpga.poke(SimTriggerReg::kFinePosition, r.fine);
}

SimTrigger::SimTrigger(const SimFpga& fpga) : fpga_(fpga) {}

SimTriggerSettings SimTrigger::settings() const { return decode_trigger_settings(fpga_); }

SimTriggerResult SimTrigger::find(const SimTriggerInput&) const { return {}; }

std::vector<SimTriggerResult> SimTrigger::find_all(const SimTriggerInput&, std::size_t) const {
    return {};
}

} // namespace osc::sim
