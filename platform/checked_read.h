#pragma once
// Reading a file whose name came from outside (a remote command, a file list, a USB stick):
// only a regular file is read, never a folder, a FIFO, a device or a socket, and never more
// than its format can hold. The type is looked at before the file is opened and again on the
// open descriptor, which is opened without blocking (a FIFO without a writer would hold the
// reader, and with it whoever waits for the reader, for good); the size is checked before a
// byte is read, and the read stops at the bound even when the file grows meanwhile.
#include <cstddef>
#include <string>

enum class FileCheck {
    ok,
    missing,     // nothing of that name (or a folder on the way is missing)
    not_regular, // a folder, FIFO, device or socket
    too_large,   // more bytes than the format allows
    unreadable,  // open or read failed
};

// The whole file, at most max_bytes. Anything but ok leaves out empty.
FileCheck read_regular_file(const std::string& host_path, std::size_t max_bytes, std::string* out);
// The first count bytes (fewer when the file is shorter) of a file of at most max_bytes: for a
// format that reads one record at the start and ignores what follows it.
FileCheck read_regular_prefix(const std::string& host_path, std::size_t max_bytes, std::size_t count,
                              std::string* out);
// The same check without reading: the file's size in *size on ok.
FileCheck check_regular_file(const std::string& host_path, std::size_t max_bytes, std::size_t* size = nullptr);
// "not a regular file", "larger than its format allows", ... for log lines.
const char* file_check_text(FileCheck c);
