#pragma once
// What the simulated board lets a command do. Commands run with the runtime root as working
// folder and the stand-ins of $OSC_ROOT/sim-bin first on PATH; a command is refused when it
// names a program outside the stand-ins and the short list of host tools that cannot change
// the host outside the root, when it names a path outside the root, or when it uses shell
// features whose effect cannot be checked before it runs (expansions, assignments, here-documents).
#include <cstddef>
#include <cstdio>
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
// std::fopen for writing (any mode), where write_allowed lets the write land; null (with the
// refusal logged) otherwise. The one open of the writers outside the storage's own helpers.
std::FILE* open_for_write(const std::string& host_path, const char* mode);

// True when the entry at host_path may be removed: the folder holding it lies inside the runtime
// root with symbolic links followed (the entry itself, when it is a link, is removed and never
// followed). Otherwise the refusal is logged like a refused write and the caller must not remove.
bool remove_allowed(const std::string& host_path);
// The one remove of the instrument's files: the entry at host_path, where remove_allowed lets
// it go. A file or a link goes itself; a folder goes with everything below it, links below it
// removed as links. True when the entry is gone (or was not there).
bool remove_checked(const std::string& host_path);
// Instrument path of the refusal log.
inline constexpr const char* kCommandRefusalLog = "/var/log/command_refusals.log";

} // namespace osc
