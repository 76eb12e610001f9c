#pragma once
// Replaces a file so that a reader (or the next start after a power loss) sees either
// the old or the new content, never an empty or half-written file: the content goes
// to a temporary file beside it, is synchronised, renamed over the target, and the
// directory is synchronised.
#include <cstddef>
#include <string>

// Host path. 0 on success, otherwise the errno of the failing step (EACCES when the path
// leads out of the runtime root: nothing is written then). Without `durable` the file and
// its directory are not synchronised: readers still see the old or the new content whole,
// but a power loss may keep the old one (for the simulated board's own files, written often).
int write_file_atomic(const std::string& host_path, const void* data, std::size_t len, bool durable = true);
