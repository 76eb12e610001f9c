#include "platform/atomic_file.h"

#include "platform/command_policy.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

int write_all(int fd, const void* data, std::size_t len) {
    const char* p = static_cast<const char*>(data);
    while (len > 0) {
        ssize_t n = ::write(fd, p, len);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        p += n;
        len -= static_cast<std::size_t>(n);
    }
    return 0;
}

std::string parent_of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string staged_path(const std::string& host_path) { return host_path + std::string(osc::kStagedSuffix); }

// The rename is kept by a power loss only once the folder is synchronised too.
int sync_folder_of(const std::string& host_path) {
    int err = 0;
    int dfd = ::open(parent_of(host_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        if (::fsync(dfd) != 0)
            err = errno;
        ::close(dfd);
    }
    return err;
}

bool is_folder(const std::string& host_path) {
    std::error_code ec;
    return std::filesystem::is_directory(host_path, ec);
}

} // namespace

int write_file_atomic(const std::string& host_path, const void* data, std::size_t len, bool durable) {
    if (!osc::write_allowed(host_path))
        return EACCES;
    if (is_folder(host_path))
        return EISDIR;
    std::string tmp = staged_path(host_path);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int err = write_all(fd, data, len);
    if (err == 0 && durable && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(tmp.c_str(), host_path.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        return err;
    }
    return durable ? sync_folder_of(host_path) : 0;
}

namespace osc {

bool is_staged_name(std::string_view name) {
    return name.size() > kStagedSuffix.size() && name.substr(name.size() - kStagedSuffix.size()) == kStagedSuffix;
}

StagedFile::StagedFile(const std::string& host_path, bool durable) : target_(host_path), durable_(durable) {
    if (host_path.empty() || !write_allowed(host_path)) {
        err_ = EACCES;
        return;
    }
    if (is_folder(host_path)) {
        err_ = EISDIR;
        return;
    }
    tmp_ = staged_path(host_path);
    const int fd = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        err_ = errno;
        return;
    }
    f_ = ::fdopen(fd, "wb");
    if (!f_) {
        err_ = errno;
        ::close(fd);
        ::unlink(tmp_.c_str());
    }
}

StagedFile::~StagedFile() { discard(); }

void StagedFile::discard() {
    if (!f_)
        return;
    std::fclose(f_);
    f_ = nullptr;
    ::unlink(tmp_.c_str());
}

int StagedFile::commit() {
    if (!f_)
        return err_ ? err_ : EBADF;
    int err = 0;
    if (std::fflush(f_) != 0)
        err = errno ? errno : EIO;
    else if (std::ferror(f_))
        err = EIO;  // an earlier write failed: its errno is gone, the content is not whole
    if (err == 0 && durable_ && ::fsync(::fileno(f_)) != 0)
        err = errno;
    if (std::fclose(f_) != 0 && err == 0)
        err = errno;
    f_ = nullptr;
    if (err == 0 && ::rename(tmp_.c_str(), target_.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(tmp_.c_str());
        err_ = err;
        return err;
    }
    err_ = durable_ ? sync_folder_of(target_) : 0;
    return err_;
}

std::string staged_path_for(const std::string& host_path) { return staged_path(host_path); }

int commit_staged(const std::string& host_path, bool durable) {
    const std::string tmp = staged_path(host_path);
    int err = 0;
    if (!write_allowed(host_path)) {
        err = EACCES;
    } else if (durable) {
        const int fd = ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            err = errno;
        else if (::fsync(fd) != 0)
            err = errno;
        if (fd >= 0)
            ::close(fd);
    }
    if (err == 0 && ::rename(tmp.c_str(), host_path.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        return err;
    }
    return durable ? sync_folder_of(host_path) : 0;
}

void discard_staged(const std::string& host_path) { ::unlink(staged_path(host_path).c_str()); }

int copy_file_atomic(const std::string& src_host, const std::string& dst_host) {
    const int in = ::open(src_host.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    StagedFile out(dst_host);
    if (!out) {
        ::close(in);
        return out.error();
    }
    std::vector<char> buf(64 * 1024);
    int err = 0;
    for (;;) {
        const ssize_t r = ::read(in, buf.data(), buf.size());
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            err = errno;
            break;
        }
        if (r == 0)
            break;
        if (std::fwrite(buf.data(), 1, static_cast<std::size_t>(r), out.file()) != static_cast<std::size_t>(r)) {
            err = errno ? errno : EIO;
            break;
        }
    }
    ::close(in);
    if (err != 0)
        return err;  // out goes with its temporary file
    return out.commit();
}

int remove_staged_files(const std::string& host_dir, bool recursive) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> found;
    const auto take = [&found](const fs::directory_entry& e) {
        std::error_code lec;
        if (!e.is_symlink(lec) && e.is_regular_file(lec) && is_staged_name(e.path().filename().string()))
            found.push_back(e.path());
    };
    if (recursive) {
        for (fs::recursive_directory_iterator it(host_dir, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec))
            take(*it);
    } else {
        for (fs::directory_iterator it(host_dir, ec), end; !ec && it != end; it.increment(ec))
            take(*it);
    }
    int removed = 0;
    for (const fs::path& p : found)
        if (remove_checked(p.string()))
            ++removed;
    return removed;
}

} // namespace osc
