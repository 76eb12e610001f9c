#pragma once
// A start-up step that fills hooks names the function that filled them and its file: the hook
// report gives that as each hook's owner ("connect_trigger_ui() in ui/10_3_inch/trigger/
// trigger_ui_install.cpp"), so who fills a hook is found by opening one file.
#include "runtime_utils/HookRegistry.h"

// The hooks filled since the last step belong to `function` in `file`.
#define OSC_FILLED_IN(function, file) osc::hooks_filled_by(function " in " file)
// Calls f() and names it, in `file`, as the owner of the hooks it filled.
#define OSC_FILL(f, file) (f(), OSC_FILLED_IN(#f "()", file))
