#pragma once
// Every writer of the instrument's files, one row each: how it writes and where its code is.
// A file the program writes for the user or for its own state is replaced through the write
// path (platform/atomic_file.h); only the kinds below open a file for writing otherwise. The
// write-path check (tools/check_write_path.py, a ctest) holds the sources to this table, and
// the fault-injection runs save through every row that names a remote command.
#include <cstddef>
#include <cstdio>
#include <string>

namespace osc {

enum class WriteKind {
    replaced,    // through the write path: the old file, none, or the whole new one
    appended,    // a log or record appended to by design: opened through open_appended
    path_part,   // writes the temporary file of the write path, which is then renamed in place
    in_place,    // a lock file or a device attribute (sysfs-like), written where it is by design
    board_model, // the simulated board's device files, written in place as the kernel's are
    check_output // pictures the toolkit's memory display writes for checks, never instrument files
};

struct WriterRow {
    const char* name;
    WriteKind kind;
    const char* source;  // the file of the code that writes (from the top of the tree)
    const char* save;    // remote command that saves one ("%s": the name without extension; a query with
                         // no name writes a scratch file of its own), or ""
    const char* folder;  // instrument folder the remote save writes to, or ""
};

const WriterRow* writer_rows(std::size_t* count);
// The row of that name, or null.
const WriterRow* find_writer(const char* name);

// Opens the file of an appended kind ("a" mode; start_over empties it first, for a log that
// starts again rather than fill the partition). Null (the refusal logged) where the path leads
// out of the runtime root, or when name is no appended row of the table.
std::FILE* open_appended(const char* name, const std::string& host_path, bool start_over = false);

} // namespace osc
