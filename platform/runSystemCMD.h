#pragma once
// Command runner of the instrument and of the upgrade program: runs a command, appends its
// standard output to a text, optionally stops reading after a time-out (monotonic clock).
// Result 0: the output was read to its end, whatever the command's exit status (callers read
// the output words); -1: the command could not be started, was refused, or the time-out passed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class runSystemCMD {
public:
    // Shell line; the output is appended to result.
    static int runSystemsCMD(std::string cmd, std::string& result, std::uint64_t timout_ms);
    // Shell line; the output is dropped.
    static int runSystemsCMD(std::string cmd, std::uint64_t timout_ms);
    // Program and arguments without a shell, for commands that carry text from outside
    // (file names, package names): no word is interpreted by a shell.
    static int runArgv(const std::vector<std::string>& argv, std::string& result, std::uint64_t timout_ms);

    // Echo of every command and its output (the upgrade program shows them on its screen);
    // none by default. Pass an empty function to remove it.
    using EchoHook = std::function<void(const std::string&)>;
    static void set_echo(EchoHook hook);
};
