#pragma once
// The one FPGA link of a test program, on the simulated FPGA in a private runtime root.
// The link registers itself for the life of the process, so every test shares it.
#include "board/channel/BRISKA_FPGA.h"
#include "board/sim/fpga/SimFpga.h"
#include "tests/support/stand_ins.h"
#include "tests/support/temp_root.h"

namespace osc::test {

struct LinkRig {
    TempRoot root;
    sim::SimFpga fpga;
    bool stand_ins = install_stand_ins(root);
    bool attached = fpga.attach();
    bool driver = (root.write("/run/media/mmcblk0p7/oscillograph/driver/fpga_emmc.ko", "module"), true);
    BRISKA_FPGA link;
};

inline LinkRig& link_rig() {
    static LinkRig rig;
    return rig;
}

} // namespace osc::test
