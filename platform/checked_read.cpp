#include "platform/checked_read.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileCheck refusal_of(int err) {
    return err == ENOENT || err == ENOTDIR ? FileCheck::missing : FileCheck::unreadable;
}

// Opens the regular file at path for reading; -1 with *why set otherwise.
int open_checked(const std::string& path, std::size_t max_bytes, std::size_t* size, FileCheck* why) {
    struct stat st {};
    // The type first, so that a device or a FIFO is never opened at all.
    if (::stat(path.c_str(), &st) != 0) {
        *why = refusal_of(errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        *why = FileCheck::not_regular;
        return -1;
    }
    if (static_cast<unsigned long long>(st.st_size) > max_bytes) {
        *why = FileCheck::too_large;
        return -1;
    }
    // The name may have been given to something else since: the open descriptor is checked
    // again, and opening does not wait for a FIFO's writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        *why = refusal_of(errno);
        return -1;
    }
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > max_bytes) {
        *why = !known ? FileCheck::unreadable : S_ISREG(st.st_mode) ? FileCheck::too_large : FileCheck::not_regular;
        ::close(fd);
        return -1;
    }
    *size = static_cast<std::size_t>(st.st_size);
    *why = FileCheck::ok;
    return fd;
}

// Reads from fd until text is full or the file ends; *got counts the bytes held. False on a
// read error.
bool fill(int fd, std::string& text, std::size_t* got) {
    while (*got < text.size()) {
        const ssize_t r = ::read(fd, &text[*got], text.size() - *got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return false;
        if (r == 0)
            break;
        *got += static_cast<std::size_t>(r);
    }
    return true;
}

} // namespace

FileCheck check_regular_file(const std::string& host_path, std::size_t max_bytes, std::size_t* size) {
    std::size_t n = 0;
    FileCheck why = FileCheck::ok;
    const int fd = open_checked(host_path, max_bytes, &n, &why);
    if (fd < 0)
        return why;
    ::close(fd);
    if (size)
        *size = n;
    return FileCheck::ok;
}

FileCheck read_regular_file(const std::string& host_path, std::size_t max_bytes, std::string* out) {
    out->clear();
    std::size_t size = 0;
    FileCheck why = FileCheck::ok;
    const int fd = open_checked(host_path, max_bytes, &size, &why);
    if (fd < 0)
        return why;
    // One byte beyond the bound is asked for: a file that grew past it since the check is
    // refused like one that was too large from the start.
    std::string text(size < max_bytes ? size + 1 : max_bytes + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (!fill(fd, text, &got)) {
            ::close(fd);
            return FileCheck::unreadable;
        }
        if (got < text.size() || got > max_bytes)
            break;
        text.resize(std::min(max_bytes + 1, text.size() * 2));
    }
    ::close(fd);
    if (got > max_bytes)
        return FileCheck::too_large;
    text.resize(got);
    *out = std::move(text);
    return FileCheck::ok;
}

FileCheck read_regular_prefix(const std::string& host_path, std::size_t max_bytes, std::size_t count,
                              std::string* out) {
    out->clear();
    std::size_t size = 0;
    FileCheck why = FileCheck::ok;
    const int fd = open_checked(host_path, max_bytes, &size, &why);
    if (fd < 0)
        return why;
    std::string text(std::min(count, size), '\0');
    std::size_t got = 0;
    const bool read_all = fill(fd, text, &got);
    ::close(fd);
    if (!read_all)
        return FileCheck::unreadable;
    text.resize(got);
    *out = std::move(text);
    return FileCheck::ok;
}

const char* file_check_text(FileCheck c) {
    switch (c) {
    case FileCheck::ok: return "readable";
    case FileCheck::missing: return "missing";
    case FileCheck::not_regular: return "not a regular file";
    case FileCheck::too_large: return "larger than its format allows";
    case FileCheck::unreadable: return "unreadable";
    }
    return "unreadable";
}
