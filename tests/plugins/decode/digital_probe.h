#pragma once
// The digital channels switched on with a probe plugged, on the started simulated board: the
// set-up the decode checks of a digital line share.
#include "board/api/HotplugCheck.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "tests/core/mso/core_init_started.h"

#include <gtest/gtest.h>

namespace osc::test {

inline Logic_Analyzer_Control* plug_digital_probe(CoreInitSimRig& rig) {
    rig.root.write("/sys/class/gpio/gpio4/value", "0\n");
    HotplugCheck::instance().check_logic_port(false);
    Logic_Analyzer_Control* la = get_logic_analyzer_control();
    la->set_active(0, true, true);
    la->set_l8_channel_active(0, true, true);
    EXPECT_TRUE(la->get_la_active(0));
    return la;
}

} // namespace osc::test
