#pragma once
// Remote file names of the command groups: "Local:" followed by a path under the storage
// folder, or "Udisk:/" followed by a path on the first mounted USB disk.
#include <cstddef>
#include <string>

struct scpi_context_t;

inline constexpr std::size_t kRemoteNameLimit = 99;

// The host path the name stands for; empty for a name without either prefix at its start,
// with a ".." component, longer than kRemoteNameLimit characters, with nothing after the
// prefix, or without a disk.
std::string scpi_remote_file_path(const char* name);

// The file-name parameter (slot 0) of a LOAD or SAVe as a host path, the name as given in
// *name when name is not null; "" with the error queued (-222 no string, -257 a name too long,
// without ":/" (prompt "MSG_ERROR_PATH_NOT_EXIST" too) or that resolves to nothing).
std::string scpi_remote_file_parameter(scpi_context_t* ctx, std::string* name);
