#include "plugins/storage/kel_file_system.h"

#include "usr_lib/Assistant.h"
#include "platform/atomic_file.h"
#include "platform/command_policy.h"
#include "base/console_log.h"
#include "data/language/dialog_content.h"
#include "platform/local_time.h"
#include "platform/mono_clock.h"
#include "plugins/storage/storage.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kDialogUnknownFile = 0;
constexpr int kDialogFolder = 1;
constexpr int kDialogFile = 2;
constexpr std::int16_t kUnitBytes = 25;

ssize_t do_write(int fd, const void* data, std::size_t len) {
    auto& h = FileSystem::io_hooks();
    return h.write ? h.write(fd, data, len) : ::write(fd, data, len);
}

int do_fsync(int fd) {
    auto& h = FileSystem::io_hooks();
    return h.fsync ? h.fsync(fd) : ::fsync(fd);
}

// Writes everything in chunks; 0 or the errno of the failing step.
int write_all(int fd, const unsigned char* p, std::size_t len) {
    while (len > 0) {
        std::size_t n = std::min(len, FileSystem::kWriteChunk);
        ssize_t w = do_write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return errno ? errno : EIO;
        }
        if (w == 0)
            return ENOSPC; // a device that takes nothing more is full
        p += w;
        len -= static_cast<std::size_t>(w);
    }
    return 0;
}

bool is_no_space(int err) {
    return err == ENOSPC || err == EDQUOT;
}

struct NameParts {
    std::string stem, ext;
};

NameParts split_name(const std::string& name) {
    std::size_t dot = name.find_last_of('.');
    if (name == "." || name == ".." || dot == std::string::npos || dot == 0)
        return {name, ""};
    return {name.substr(0, dot), name.substr(dot)};
}

// Copies the open file in to the temporary file of a write; 0 or an errno.
int copy_fd(int in, int out) {
    std::vector<unsigned char> buf(FileSystem::kWriteChunk);
    for (;;) {
        ssize_t r = ::read(in, buf.data(), buf.size());
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return errno;
        if (r == 0)
            return 0;
        if (const int err = write_all(out, buf.data(), static_cast<std::size_t>(r)))
            return err;
    }
}

// The write path of the storage's durable writers (their write and fsync steps replaceable by a
// test, see IoHooks): fill(fd) writes the temporary file beside dst, which then takes the name
// (only a free one unless replace). A failure or a kill leaves no torn file under the name.
// 0 or an errno.
template <typename Fill>
int write_staged(const std::string& dst, bool replace, mode_t mode, Fill fill) {
    if (!osc::write_allowed(dst))
        return EACCES;
    const osc::WriteTarget target = osc::write_target(dst);
    if (target.in_place) {
        // A device (a test's /dev/full among them) is written where it is; a copy never goes there.
        if (!replace)
            return EEXIST;
        int out = ::open(target.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (out < 0)
            return errno;
        int err = fill(out);
        if (::close(out) != 0 && err == 0)
            err = errno;
        return err;
    }
    const std::string tmp = osc::staged_path_for(target.path);
    int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (out < 0)
        return errno;
    int err = fill(out);
    if (err == 0 && do_fsync(out) != 0)
        err = errno ? errno : EIO;
    if (::close(out) != 0 && err == 0)
        err = errno;
    if (err == 0) {
        // A copy takes a free name only: link fails on a name taken meanwhile.
        if (replace ? ::rename(tmp.c_str(), target.path.c_str()) != 0 : ::link(tmp.c_str(), target.path.c_str()) != 0)
            err = errno;
    }
    ::unlink(tmp.c_str());
    return err;
}

// Copies one file to a target that does not exist yet; 0 or an errno.
int copy_one(const std::string& src, const std::string& dst) {
    int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    struct stat st {};
    ::fstat(in, &st);
    const int err = write_staged(dst, false, st.st_mode & 0777, [in](int out) { return copy_fd(in, out); });
    ::close(in);
    return err;
}

int copy_tree(const std::string& src, const std::string& dst) {
    std::error_code ec;
    if (!fs::create_directory(dst, ec) || ec)
        return ec ? ec.value() : EEXIST;
    for (const auto& e : fs::directory_iterator(src, ec)) {
        std::string to = dst + "/" + e.path().filename().string();
        int err = e.is_directory(ec) ? copy_tree(e.path().string(), to) : copy_one(e.path().string(), to);
        if (err)
            return err;
    }
    return ec ? ec.value() : 0;
}

} // namespace

FileSystem::IoHooks& FileSystem::io_hooks() {
    static IoHooks h;
    return h;
}

int FileSystem::WriteDataToFile(const std::string& path, const void* data, std::size_t len, bool append) {
    if (is_directory(path) || !osc::write_allowed(path))
        return -1;
    int err = is_disk_full(path) ? ENOSPC : 0;
    if (err == 0) {
        err = write_staged(path, true, 0666, [&](int out) {
            // An append writes the old content and the new one into the replacement.
            if (append && !osc::write_target(path).in_place) {
                const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
                if (in >= 0) {
                    const int e = copy_fd(in, out);
                    ::close(in);
                    if (e)
                        return e;
                } else if (errno != ENOENT) {
                    return errno;
                }
            }
            return write_all(out, static_cast<const unsigned char*>(data), data ? len : 0);
        });
    }
    if (err == 0)
        return 0;
    // The name keeps what it held: no truncated file is left behind.
    if (is_no_space(err))
        return 2;
    ERROR_PRINT("write file error111: %s\r\n", path.c_str());
    return -1;
}

int FileSystem::copy_file(const std::string& src, const std::string& dst) {
    if (!file_exists(src))
        return 1;
    std::string target = dst;
    const std::string dir = get_parent_path(dst);
    const NameParts parts = split_name(get_file_name(dst));
    for (int i = 1; file_exists(target); ++i)
        target = join_path(dir, parts.stem + "_" + std::to_string(i) + parts.ext);
    int err = is_directory(src) ? copy_tree(src, target) : copy_one(src, target);
    if (err == 0) {
        ::sync();
        return 0;
    }
    ERROR_PRINT("copy file error: %s, error code: %d, dest_temp_path: %s\r\n", std::strerror(err), err,
                target.c_str());
    if (is_no_space(err)) {
        remove_path(target);
        return 2;
    }
    return -err;
}

bool FileSystem::remove_all_files(const std::string& dir) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) {
        ERROR_PRINT("Path not found:%s\n", dir.c_str());
        return false;
    }
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (!osc::remove_checked(e.path().string())) {
            ec = std::make_error_code(std::errc::permission_denied);
            break;
        }
    }
    if (ec) {
        ERROR_PRINT("Error removing files:%s\n", ec.message().c_str());
        return false;
    }
    return true;
}

bool FileSystem::create_dir(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return false;
    return fs::create_directories(path, ec) && !ec;
}

bool FileSystem::file_exists(const std::string& path) {
    std::error_code ec;
    if (fs::exists(path, ec))
        return true;
    return dir_contains_name(get_dir_name(path), get_file_name(path));
}

bool FileSystem::dir_contains_name(const std::string& dir, const std::string& name) {
    const std::string lower = to_lower_copy(name);
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        std::fprintf(stderr, "Error: %s\n", ec.message().c_str());
        return false;
    }
    for (const auto& e : it) {
        if (!e.is_regular_file(ec))
            continue;
        std::string n = e.path().filename().string();
        if (to_lower_copy(n) == lower && n != name && e.path().string() != name)
            return true;
    }
    return false;
}

int FileSystem::get_path_kind(const std::string& path) {
    if (path.empty())
        return 0;
    if (file_exists(path))
        return is_directory(path) ? 1 : 2;
    std::string parent = fs::path(path).parent_path().string();
    return (!parent.empty() && file_exists(parent)) ? 3 : 0;
}

std::int32_t FileSystem::get_file_type(const std::string& path) {
    if (is_directory(path))
        return FILE_TYPE_DIR;
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos)
        return FILE_TYPE_UNKNOWN;
    const std::string ext = path.substr(dot);
    const FileSuffixEntry* t = file_suffix_table();
    for (int i = 0; i < kFileSuffixCount - 1; ++i)
        if (ext == t[i].lower || ext == t[i].upper)
            return t[i].type;
    return FILE_TYPE_UNKNOWN;
}

std::string FileSystem::get_file_size_text(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return {};
    auto size = fs::file_size(path, ec);
    if (ec)
        return {};
    Assistant a;
    a.set_value(static_cast<double>(size), kUnitBytes, MULTIPLE_UNITY);
    char buf[256] = {};
    if (!a.LogicValueToStr(buf, sizeof buf, 3, -1, true))
        return {};
    std::string s = buf;
    std::size_t k = s.find('k');
    if (k != std::string::npos)
        s[k] = 'K';
    return s;
}

// The series of a name is its whole stem: files of the same extension named by the stem
// alone or by the stem, "_" and a decimal number (letter case ignored). Only that series
// counts, so a name with no file of its series is kept as given, and the number after the
// series' highest never names a file that is present.
std::string FileSystem::get_suffix_index(const std::string& dir, const std::string& file_name) {
    std::string max = "-1";
    const NameParts parts = split_name(file_name);
    const std::string& base = parts.stem;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec)
        return "0";
    for (const auto& e : it) {
        const NameParts ep = split_name(e.path().filename().string());
        if (ep.ext != parts.ext || ep.stem.size() < base.size() ||
            !equals_ignore_case(ep.stem.substr(0, base.size()), base))
            continue;
        std::string rest = ep.stem.substr(base.size());
        if (rest.empty()) {
            if (max == "-1")
                max = "0";
            continue;
        }
        if (rest[0] != '_')
            continue;
        rest = rest.substr(1);
        if (rest.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (max == "-1")
            max = "0";
        if (compareStringsAsNumbers(rest, max) == 1)
            max = rest;
    }
    return max;
}

std::string FileSystem::append_index_to_file_name(const std::string& dir, const std::string& file_name) {
    std::string max = get_suffix_index(dir, file_name);
    if (max == "-1")
        return file_name;
    const NameParts parts = split_name(file_name);
    return parts.stem + "_" + increment_number_text(max) + parts.ext;
}

std::string FileSystem::append_time_to_file_name(const std::string& file_name) {
    // The instrument's clock (the user may have set it apart from the host's).
    std::time_t now = osc::wall_time();
    std::tm tm{};
    char buf[20];
    if (!osc::local_time(now, &tm) || std::strftime(buf, sizeof buf, "%Y%m%d_%H%M%S", &tm) == 0)
        return {};
    const NameParts parts = split_name(file_name);
    return parts.stem + "_" + buf + parts.ext;
}

std::vector<std::string> FileSystem::list_dir_files(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    // A temporary file of a write in progress (or one a kill left) is no file of the user's.
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file(ec) && !osc::is_staged_name(e.path().filename().string()))
            out.push_back(e.path().string());
    // In the order of the file names: the digits of the folder (a card partition, a numbered
    // folder) would otherwise decide it.
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        const std::string na = get_file_name(a), nb = get_file_name(b);
        if (natural_less(na, nb) || natural_less(nb, na))
            return natural_less(na, nb);
        return a < b;
    });
    return out;
}

bool FileSystem::list_files_by_type(const std::string& dir, FileNameList& out, std::int32_t mask) {
    if (!file_exists(dir))
        return false;
    for (const auto& p : list_dir_files(dir)) {
        const std::string name = get_file_name(p);
        if (mask & get_file_type(name)) {
            out.paths.push_back(p);
            out.names.push_back(name);
        }
    }
    return true;
}

bool FileSystem::load_file_list(const std::string& dir, std::vector<FileEntry>& out, std::int32_t mask,
                                std::uint32_t max_count) {
    if (!file_exists(dir) || !is_directory(dir))
        return false;
    std::error_code ec;
    std::uint32_t taken = 0;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (taken >= max_count)
            break;
        const std::string name = e.path().filename().string();
        if (osc::is_staged_name(name))
            continue;
        const std::string full = join_path(dir, name);
        const std::int32_t t = get_file_type(full);
        if (!(t & mask) && mask != FILE_TYPE_ALL)
            continue;
        FileEntry fe;
        fe.name = name;
        fe.time = get_file_time_text(full);
        if (t == FILE_TYPE_UNKNOWN)
            fe.type = get_dialog_content(kDialogUnknownFile);
        else if (t == FILE_TYPE_DIR)
            fe.type = get_dialog_content(kDialogFolder);
        else
            fe.type = get_file_suffix_upper(t).substr(1) + get_dialog_content(kDialogFile);
        fe.size = get_file_size_text(full);
        out.push_back(std::move(fe));
        ++taken;
    }
    if (ec)
        return false;
    std::sort(out.begin(), out.end(),
              [](const FileEntry& a, const FileEntry& b) { return natural_less(a.name, b.name); });
    return true;
}

bool FileSystem::rename_file(const std::string& from, const std::string& to) {
    // A rename writes the target's folder and removes the source's entry.
    if (!file_exists(from) || !osc::write_allowed(to) || !osc::remove_allowed(from))
        return false;
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

bool FileSystem::rename_file_if_free(const std::string& from, const std::string& to) {
    return !file_exists(to) && rename_file(from, to);
}

int FileSystem::count_sub_dirs(const std::string& dir) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) {
        std::printf("Path does not exist.\n");
        return 0;
    }
    if (!fs::is_directory(dir, ec)) {
        std::printf("Path is not a directory.\n");
        return 0;
    }
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir, ec))
        n += e.is_directory(ec) ? 1 : 0;
    return ec ? 0 : n;
}

bool FileSystem::compare_names_by_tokens(const std::string& a, const std::string& b) {
    static const std::regex token("(\\d+)|([^\\d]+)");
    auto ta = std::sregex_iterator(a.begin(), a.end(), token),
         tb = std::sregex_iterator(b.begin(), b.end(), token);
    const std::sregex_iterator end;
    for (; ta != end || tb != end; ++ta, ++tb) {
        if (ta == end)
            return true;
        if (tb == end)
            return false;
        const std::string x = ta->str(), y = tb->str();
        const bool dx = (*ta)[1].matched, dy = (*tb)[1].matched;
        if (dx && dy) {
            // Long digit runs compare by length first, so they never overflow a number.
            std::string sx = x.substr(std::min(x.find_first_not_of('0'), x.size()));
            std::string sy = y.substr(std::min(y.find_first_not_of('0'), y.size()));
            if (sx.size() != sy.size())
                return sx.size() < sy.size();
            if (sx != sy)
                return sx < sy;
        } else if (dx != dy) {
            return dx;
        } else if (x != y) {
            return x < y;
        }
    }
    return false;
}
