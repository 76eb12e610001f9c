#pragma once
// What the simulated board lets a command do. Commands run with the runtime root as working
// folder and the stand-ins of $OSC_ROOT/sim-bin first on PATH; a command is refused when it
// names a program outside the stand-ins and the short list of host tools that cannot change
// the host outside the root, when it names a path outside the root, or when it uses shell
// features whose effect cannot be checked before it runs (expansions, assignments, here-documents).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace osc {

// "" when the shell line may run, else the reason it is refused.
std::string check_shell_line(std::string_view line);
// "" when the argument vector may run, else the reason it is refused. Arguments from
// text_from on are plain texts for the program, not paths.
std::string check_argv(const std::vector<std::string>& argv, std::size_t text_from = static_cast<std::size_t>(-1));

// Writes a refusal to standard error and to the root's refusal log.
void log_command_refusal(std::string_view reason, std::string_view command);

// True when a file may be written at host_path: with symbolic links followed it stays inside
// the runtime root (or is one of the host's harmless device files). Otherwise the refusal is
// logged like a refused command and the caller must not write.
bool write_allowed(const std::string& host_path);
// Instrument path of the refusal log.
inline constexpr const char* kCommandRefusalLog = "/var/log/command_refusals.log";

} // namespace osc
