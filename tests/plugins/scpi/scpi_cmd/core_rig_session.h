#pragma once
// The session over the simulated board's acquisition core: the cursor rig's timebase,
// vertical and acquisition objects, built once for the program (as in the instrument, they
// live for the process).
#include "tests/plugins/cursor/cursor_rig.h"
#include "tests/plugins/scpi/scpi_cmd/scpi_cmd_session.h"

class CoreRigSession : public ScpiCmdSession {
protected:
    static osc::test::CursorRig& rig() {
        static auto* r = new osc::test::CursorRig();
        return *r;
    }
};
