#pragma once
// Replaces a file so that a reader (or the next start after a power loss) sees either
// the old or the new content, never an empty or half-written file: the content goes
// to a temporary file beside it, is synchronised, renamed over the target, and the
// directory is synchronised.
#include <cstddef>
#include <string>

// Host path. 0 on success, otherwise the errno of the failing step (EACCES when the path
// leads out of the runtime root: nothing is written then).
int write_file_atomic(const std::string& host_path, const void* data, std::size_t len);
