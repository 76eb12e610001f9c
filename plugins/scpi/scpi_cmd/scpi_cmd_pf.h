#pragma once
// The ":PF" command group: the pass/fail mask test's switch, source, tolerances, operation,
// stop rule, output pulse, screenshot option, counters, and its template files.

// Registers the group (once; later calls do nothing).
void scpi_cmd_pf_register();
