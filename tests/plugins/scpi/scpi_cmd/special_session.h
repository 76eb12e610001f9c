#pragma once
// The suites of the special group and of the groups that came before the general fixture know
// the session by this name.
#include "tests/plugins/scpi/scpi_cmd/scpi_cmd_session.h"

using SpecialSession = ScpiCmdSession;
