#pragma once
// The one way the instrument runs other programs. On the simulated board every command runs
// inside the runtime root with the stand-ins of $OSC_ROOT/sim-bin first on PATH and is checked
// first (command_policy.h): a refused command does not run, is logged, and reports as a
// command that could not be started. Time-outs are measured on the monotonic clock.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace osc {

struct CommandOptions {
    // 0: no time-out. Tested after each piece of output read: the reading stops, the command
    // is then waited for.
    std::uint64_t timeout_ms = 0;
    // Standard error joins the captured output (otherwise it goes where ours goes).
    bool merge_stderr = false;
    // run_argv: arguments from this index on are texts the program takes as they are (a
    // network name, a key), not paths, so the simulated board's check does not read them.
    std::size_t text_args_from = static_cast<std::size_t>(-1);
    // Those texts are secret: a refusal log shows "***" in their place.
    bool secret_text = false;
};

struct CommandResult {
    // 0: the output was read to its end; -1: refused, not started or timed out.
    int rc = -1;
    // Exit status of a command that ended normally; -1 otherwise (signal, not started).
    int exit_status = -1;
    bool refused = false;
    bool timed_out = false;
};

// Text appended to the output when a command cannot be started or is refused.
inline constexpr const char* kCommandStartFailure = "Failed to execute command";

// Runs a shell line with /bin/sh. With output null the command writes to our own standard
// output; otherwise its output is appended to *output in pieces of at most 127 characters.
CommandResult run_shell(const std::string& line, std::string* output, const CommandOptions& opt = {});

// Runs a program from an argument vector, without a shell: no word of it is interpreted.
// argv[0] is looked up on the command PATH when it holds no '/'.
CommandResult run_argv(const std::vector<std::string>& argv, std::string* output, const CommandOptions& opt = {});

// The end of the instrument's commands as the process ends: from the call on no command starts
// (a thread asking for one waits there until the process is gone), and the commands already
// started are waited for, at most wait_ms on the monotonic clock. True when none is left
// running: a command half-started or still running would outlive the instrument, in its root
// and with a copy of its descriptors.
bool end_commands(long wait_ms);

} // namespace osc
