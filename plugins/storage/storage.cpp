#include "plugins/storage/storage.h"

#include "board/api/UdiskCheck.h"
#include "platform/command_policy.h"
#include "platform/local_time.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr FileSuffixEntry kTable[kFileSuffixCount] = {
    {0x1, ".png", ".PNG"},       {0x2, ".bmp", ".BMP"},       {0x4, ".jpg", ".JPG"},
    {0x8, ".jpeg", ".JPEG"},     {0x10, ".dat", ".DAT"},      {0x20, ".csv", ".CSV"},
    {0x40, ".bsv", ".BSV"},      {0x20000, ".html", ".HTML"}, {0x80, ".ipk", ".IPK"},
    {0x100, ".set", ".set"},     {0x200, ".txt", ".TXT"},     {0x400, ".xls", ".XLS"},
    {0x800, ".xlsx", ".XLSX"},   {0x1000, ".doc", ".DOC"},    {0x2000, ".docx", ".DOCX"},
    {0x4000, ".pdf", ".PDF"},    {0x8000, ".gif", ".GIF"},    {0x10000, ".htm", ".HTM"},
    {0x20000, ".html", ".HTML"}, {0x40000, ".mp3", ".MP3"},   {0x80000, ".mp4", ".MP4"},
    {0x100000, ".c", ".C"},      {0x200000, ".cpp", ".CPP"},  {0x400000, ".h", ".H"},
    {0x800000, ".lic", ".LIC"},  {0x2000000, ".tmp", ".TMP"}, {0, "", ""},
};

const FileSuffixEntry* row_of(std::int32_t type) {
    for (const auto& e : kTable)
        if (e.type == type)
            return &e;
    return nullptr;
}

struct Root {
    std::string name;
    std::string real;
};

// The USB disks as display name and real (host) mount path, in list order.
std::vector<Root> usb_roots() {
    std::vector<Root> roots;
    unsigned n = UdiskCheck::instance().get_udisk_count();
    if (n == 0)
        return roots;
    std::vector<udisk_info_t> info(n);
    if (!UdiskCheck::instance().get_udisk_info(info.data(), n))
        return roots;
    for (const auto& i : info)
        roots.push_back({i.name, osc::sys_path(i.path)});
    return roots;
}

bool starts_with(const std::string& s, const std::string& prefix) {
    return !prefix.empty() && s.compare(0, prefix.size(), prefix) == 0;
}

// A root name matches only when ":" or the end follows it ("USB1" does not take "USB10:/").
bool names_root(const std::string& display, const std::string& name) {
    return starts_with(display, name) && (display.size() == name.size() || display[name.size()] == ':');
}

// A real root covers the path when "/" or the end follows it ("/mnt/sda1" does not cover
// "/mnt/sda10/x").
bool under_root(const std::string& real, const std::string& root) {
    return starts_with(real, root) && (real.size() == root.size() || real[root.size()] == '/');
}

bool has_parent_component(const std::string& path) {
    std::size_t i = 0;
    while (i <= path.size()) {
        std::size_t j = path.find_first_of("/\\", i);
        if (j == std::string::npos)
            j = path.size();
        if (path.compare(i, j - i, "..") == 0 && j - i == 2)
            return true;
        i = j + 1;
    }
    return false;
}

} // namespace

const FileSuffixEntry* file_suffix_table() {
    return kTable;
}

std::string get_file_suffix(std::int32_t type) {
    const FileSuffixEntry* e = row_of(type);
    return e ? e->lower : "";
}

std::string get_file_suffix_upper(std::int32_t type) {
    const FileSuffixEntry* e = row_of(type);
    return e ? e->upper : "";
}

std::string join_path(const std::string& dir, const std::string& name) {
    if (dir.empty() || name.empty())
        return {};
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string get_file_name(const std::string& path) {
    std::size_t p = path.find_last_of("/\\");
    return p == std::string::npos ? path : path.substr(p + 1);
}

std::string get_dir_name(const std::string& path) {
    std::size_t p = path.find_last_of("/\\");
    return p == std::string::npos ? std::string() : path.substr(0, p);
}

std::string get_parent_path(const std::string& path) {
    std::size_t p = path.find_last_of('/');
    return (p == std::string::npos || p == 0) ? std::string() : path.substr(0, p);
}

std::string real_path_to_display(const std::string& real) {
    if (real.empty())
        return {};
    std::string name;
    std::size_t len = 0;
    for (const auto& r : usb_roots())
        if (under_root(real, r.real)) {
            name = r.name;
            len = r.real.size();
            break;
        }
    const std::string local = osc::sys_path(STORAGE_LOCAL_ROOT), arb = osc::sys_path(STORAGE_ARB_ROOT);
    if (under_root(real, local)) {
        name = "Local";
        len = local.size();
    }
    if (under_root(real, arb)) {
        name = "arbdir";
        len = arb.size();
    }
    if (len == real.size())
        return name;
    return name + ":/" + real.substr(len + 1);
}

std::string display_path_to_real(const std::string& display) {
    if (display.empty() || has_parent_component(display))
        return {};
    std::string root;
    std::size_t len = 5;
    for (const auto& r : usb_roots())
        if (names_root(display, r.name)) {
            root = r.real;
            len = r.name.size();
            break;
        }
    if (names_root(display, "Local")) {
        root = osc::sys_path(STORAGE_LOCAL_ROOT);
        len = 5;
    }
    if (names_root(display, "arbdir")) {
        root = osc::sys_path(STORAGE_ARB_ROOT);
        len = 6;
    }
    if (root.empty())
        return {};
    return root + (len < display.size() ? display.substr(len + 1) : std::string());
}

bool is_root_path(const std::string& current_root, const std::string& path) {
    if (path == current_root)
        return true;
    for (const auto& r : usb_roots())
        if (path == r.name)
            return true;
    return path == "/run/media";
}

bool is_legal_file_name(const std::string& name) {
    return !name.empty() && name[0] != ' ' && name.find_first_of("/\\:*?\"<>|") == std::string::npos;
}

std::string strip_index_suffix(const std::string& name) {
    std::size_t p = name.find_last_of('_');
    return p == std::string::npos ? name : name.substr(0, p);
}

int compareStringsAsNumbers(const std::string& a, const std::string& b) {
    auto digits = [](const std::string& s) {
        for (char c : s)
            if (c < '0' || c > '9')
                return false;
        return true;
    };
    if (!digits(a) || !digits(b))
        return 0;
    auto strip = [](const std::string& s) {
        std::size_t p = s.find_first_not_of('0');
        return p == std::string::npos ? s : s.substr(p);
    };
    std::string x = strip(a), y = strip(b);
    if (x.size() != y.size())
        return x.size() > y.size() ? 1 : -1;
    int c = x.compare(y);
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

std::string increment_number_text(const std::string& digits) {
    if (digits.empty())
        return "1";
    std::string s = digits;
    for (std::size_t i = s.size(); i-- > 0;) {
        if (s[i] == '9') {
            s[i] = '0';
            continue;
        }
        s[i] = static_cast<char>(s[i] + 1);
        return s;
    }
    return "1" + s;
}

std::string to_lower_copy(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool equals_ignore_case(const std::string& a, const std::string& b) {
    return to_lower_copy(a) == to_lower_copy(b);
}

bool natural_less(const std::string& a, const std::string& b) {
    auto split = [](const std::string& s, std::string& prefix, std::uint16_t& number) {
        std::size_t d = s.find_first_of("0123456789");
        prefix = s.substr(0, d);
        number = 0;
        if (d == std::string::npos)
            return;
        for (std::size_t i = d; i < s.size(); ++i)
            if (s[i] >= '0' && s[i] <= '9')
                number = static_cast<std::uint16_t>(number * 10 + (s[i] - '0'));
    };
    std::string pa, pb;
    std::uint16_t na, nb;
    split(a, pa, na);
    split(b, pb, nb);
    std::size_t common = std::min(pa.size(), pb.size());
    for (std::size_t i = 0; i < common; ++i) {
        auto ca = static_cast<unsigned char>(pa[i]), cb = static_cast<unsigned char>(pb[i]);
        if (ca != cb)
            return ca < cb;
    }
    if (pa.size() != pb.size())
        return pa.size() < pb.size();
    return na < nb;
}

std::string get_file_time_text(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    // The instrument's own zone (on the simulated board not the host's).
    std::tm tm{};
    if (!osc::local_time(st.st_mtime, &tm))
        return {};
    char buf[64];
    if (std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm) == 0)
        return "?";
    return buf;
}

bool is_empty_path(const std::string& path) {
    std::error_code ec;
    bool empty = fs::is_empty(path, ec);
    return !ec && empty;
}

bool is_disk_full(const std::string& path) {
    std::error_code ec;
    fs::space_info si = fs::space(path, ec);
    if (ec) {
        std::fprintf(stderr, "Error checking disk space: %s\n", ec.message().c_str());
        return false;
    }
    return si.available == 0;
}

bool is_directory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool remove_directory_tree(const std::string& path) {
    std::error_code ec;
    if (!fs::is_directory(path, ec))
        return false;
    return osc::remove_checked(path);
}

bool remove_path(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    if (S_ISDIR(st.st_mode))
        return remove_directory_tree(path);
    // A file, or a link (removed itself, never what it points to).
    if (!osc::remove_checked(path))
        return false;
    // The folder's entry is made durable like the files written into it.
    const std::string dir = fs::path(path).parent_path().string();
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return ::lstat(path.c_str(), &st) != 0;
}

bool remove_regular_file(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(fs::symlink_status(path, ec)))
        return false;
    return osc::remove_checked(path);
}

bool storage_space_exhausted(const std::string& path) {
    if (path.empty())
        return false;
    std::error_code ec;
    const std::string dir = fs::is_directory(path, ec) ? path : get_dir_name(path);
    fs::space_info si = fs::space(dir.empty() ? std::string(".") : dir, ec);
    if (ec)
        return false;
    return si.available == 0;
}

bool is_within_storage_roots(const std::string& real) {
    if (real.empty() || real[0] != '/' || has_parent_component(real))
        return false;
    if (under_root(real, osc::sys_path(STORAGE_LOCAL_ROOT)) || under_root(real, osc::sys_path(STORAGE_ARB_ROOT)))
        return true;
    for (const auto& r : usb_roots())
        if (under_root(real, r.real))
            return true;
    return false;
}

namespace {

const char* const kKeptFolders[] = {"picture", "wave", "setting"};

bool kept_folder(const std::filesystem::path& name) {
    for (const char* k : kKeptFolders)
        if (name == k)
            return true;
    return false;
}

// Everything below dir goes; dir stays. A link is removed itself, never followed. False when
// something stays (a removal refused or failed).
bool clear_folder(const std::filesystem::path& dir) {
    std::error_code ec;
    bool all = true;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        all = osc::remove_checked(it->path().string()) && all;
    return all;
}

} // namespace

bool clear_local_storage() {
    namespace fs = std::filesystem;
    const fs::path root = osc::sys_path(STORAGE_LOCAL_ROOT);
    std::error_code ec;
    bool all = true;
    for (const char* k : kKeptFolders) {
        const fs::path sub = root / k;
        if (fs::is_symlink(sub, ec))
            all = osc::remove_checked(sub.string()) && all;
        else
            all = clear_folder(sub) && all;
    }
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (kept_folder(it->path().filename()) && !fs::is_symlink(it->path(), e2))
            continue;
        all = osc::remove_checked(it->path().string()) && all;
    }
    return all;
}
