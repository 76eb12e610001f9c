#pragma once
// Remote file names of the command groups: "Local:" followed by a path under the storage
// folder, or "Udisk:/" followed by a path on the first mounted USB disk.
#include <cstddef>
#include <string>

inline constexpr std::size_t kRemoteNameLimit = 99;

// The host path the name stands for; empty for a name without either prefix at its start,
// with a ".." component, longer than kRemoteNameLimit characters, with nothing after the
// prefix, or without a disk.
std::string scpi_remote_file_path(const char* name);
