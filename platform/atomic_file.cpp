#include "platform/atomic_file.h"

#include "platform/command_policy.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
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

// Where a replacement of host_path goes. A link (write_allowed has checked where it leads) stays
// a link: the file it leads to is replaced. A target that exists and is no regular file (a device
// such as /dev/full, a FIFO) is written in place (direct): nothing there can be torn, and nothing
// may ever be renamed over it.
osc::WriteTarget target_of(const std::string& host_path) {
    osc::WriteTarget t{host_path, false};
    struct stat st {};
    if (::lstat(host_path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        const std::filesystem::path real = std::filesystem::canonical(host_path, ec);
        if (!ec)
            t.path = real.string();
    }
    t.in_place = ::stat(t.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    return t;
}

// A device takes no fsync (EINVAL, EROFS): that is no failure of the write.
int sync_fd(int fd, bool direct) {
    if (::fsync(fd) == 0)
        return 0;
    return direct && (errno == EINVAL || errno == EROFS) ? 0 : errno;
}

} // namespace

int write_file_atomic(const std::string& host_path, const void* data, std::size_t len, bool durable) {
    if (!osc::write_allowed(host_path))
        return EACCES;
    if (is_folder(host_path))
        return EISDIR;
    const osc::WriteTarget t = target_of(host_path);
    const std::string tmp = t.in_place ? t.path : staged_path(t.path);
    int fd = t.in_place ? ::open(tmp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC)
                      : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int err = write_all(fd, data, len);
    if (err == 0 && durable)
        err = sync_fd(fd, t.in_place);
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (t.in_place)
        return err;
    if (err == 0 && ::rename(tmp.c_str(), t.path.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        return err;
    }
    return durable ? sync_folder_of(t.path) : 0;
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
    const osc::WriteTarget t = target_of(host_path);
    target_ = t.path;
    direct_ = t.in_place;
    tmp_ = direct_ ? target_ : staged_path(target_);
    const int fd = direct_ ? ::open(tmp_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC)
                           : ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        err_ = errno;
        return;
    }
    f_ = ::fdopen(fd, "wb");
    if (!f_) {
        err_ = errno;
        ::close(fd);
        if (!direct_)
            ::unlink(tmp_.c_str());
    }
}

StagedFile::~StagedFile() { discard(); }

void StagedFile::discard() {
    if (!f_)
        return;
    std::fclose(f_);
    f_ = nullptr;
    if (!direct_)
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
    if (err == 0 && durable_)
        err = sync_fd(::fileno(f_), direct_);
    if (std::fclose(f_) != 0 && err == 0)
        err = errno;
    f_ = nullptr;
    if (direct_) {
        err_ = err;
        return err;
    }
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

WriteTarget write_target(const std::string& host_path) { return target_of(host_path); }

std::string staged_path_for(const std::string& host_path) {
    const osc::WriteTarget t = target_of(host_path);
    return t.in_place ? t.path : staged_path(t.path);
}

int commit_staged(const std::string& host_path, bool durable) {
    if (!write_allowed(host_path))
        return EACCES;
    const osc::WriteTarget t = target_of(host_path);
    if (t.in_place)
        return 0;  // the writer wrote the device itself
    const std::string tmp = staged_path(t.path);
    int err = 0;
    if (durable) {
        const int fd = ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            err = errno;
        else if (::fsync(fd) != 0)
            err = errno;
        if (fd >= 0)
            ::close(fd);
    }
    if (err == 0 && ::rename(tmp.c_str(), t.path.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        return err;
    }
    return durable ? sync_folder_of(t.path) : 0;
}

int stage_file(const std::string& host_path, const void* data, std::size_t len) {
    if (!write_allowed(host_path))
        return EACCES;
    if (is_folder(host_path))
        return EISDIR;
    const osc::WriteTarget t = target_of(host_path);
    const std::string tmp = t.in_place ? t.path : staged_path(t.path);
    const int fd = t.in_place ? ::open(tmp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC)
                              : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int err = write_all(fd, data, len);
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0 && !t.in_place)
        ::unlink(tmp.c_str());
    return err;
}

void discard_staged(const std::string& host_path) {
    const osc::WriteTarget t = target_of(host_path);
    if (!t.in_place)
        ::unlink(staged_path(t.path).c_str());
}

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
