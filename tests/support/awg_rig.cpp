#include "tests/support/awg_rig.h"

#include "tests/support/temp_root.h"

namespace awg_test {

Rig& rig() {
    static Rig* r = [] {
        // The root outlives every test: the configuration loaded its calibration from it.
        static osc::test::TempRoot root;
        auto* made = new Rig();
        EXPECT_TRUE(made->fe.attach());
        made->awg.attach();
        awg_command_queue::start_sender();
        made->cfg = kel_awg_config::create();
        return made;
    }();
    return *r;
}

} // namespace awg_test
