#include "platform/local_time.h"
#include "platform/command_policy.h"

#include "platform/sys_path.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace osc {
namespace {

// One zone file, as much of it as a whole-hour zone needs: the transition table and the
// types. Rules past the last transition (the file's footer) are not evaluated: the zones the
// instrument links have no daylight saving time.
struct ZoneTable {
    std::vector<std::int64_t> times;
    std::vector<std::uint8_t> type_of;
    struct Type {
        std::int32_t offset;
        bool dst;
        std::string abbr;
    };
    std::vector<Type> types;
};

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::int64_t be64(const unsigned char* p) { return (std::int64_t(be32(p)) << 32) | be32(p + 4); }

bool parse_zone(const std::vector<unsigned char>& d, ZoneTable* z) {
    constexpr std::size_t kHeader = 44;
    auto counts = [&](std::size_t at, std::uint32_t c[6]) {
        if (d.size() < at + kHeader || std::memcmp(&d[at], "TZif", 4) != 0)
            return false;
        for (int i = 0; i < 6; ++i)
            c[i] = be32(&d[at + 20 + 4 * i]);
        return true;
    };
    std::uint32_t c[6];
    if (!counts(0, c))
        return false;
    // isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt
    auto block_size = [&](const std::uint32_t* n, std::size_t tsize) {
        return std::size_t(n[3]) * tsize + n[3] + std::size_t(n[4]) * 6 + n[5] + std::size_t(n[2]) * (tsize + 4) +
               n[1] + n[0];
    };
    std::size_t at = kHeader;
    std::size_t tsize = 4;
    if (d[4] >= '2') {
        const std::size_t second = kHeader + block_size(c, 4);
        if (!counts(second, c))
            return false;
        at = second + kHeader;
        tsize = 8;
    }
    if (c[4] == 0 || d.size() < at + block_size(c, tsize))
        return false;
    const unsigned char* p = &d[at];
    for (std::uint32_t i = 0; i < c[3]; ++i, p += tsize)
        z->times.push_back(tsize == 8 ? be64(p) : std::int64_t(std::int32_t(be32(p))));
    for (std::uint32_t i = 0; i < c[3]; ++i, ++p)
        z->type_of.push_back(*p < c[4] ? *p : 0);
    const unsigned char* chars = p + std::size_t(c[4]) * 6;
    for (std::uint32_t i = 0; i < c[4]; ++i, p += 6) {
        ZoneTable::Type t{std::int32_t(be32(p)), p[4] != 0, {}};
        if (p[5] < c[5])
            t.abbr.assign(reinterpret_cast<const char*>(chars + p[5]),
                          strnlen(reinterpret_cast<const char*>(chars + p[5]), c[5] - p[5]));
        z->types.push_back(t);
    }
    return true;
}

// "Etc/GMT-8" and the like, for a link whose file cannot be read.
bool zone_from_name(const std::string& target, ZoneTable* z) {
    const std::size_t k = target.rfind("/Etc/");
    if (k == std::string::npos)
        return false;
    const std::string n = target.substr(k + 5);
    int hours = 0;
    if (n == "UTC" || n == "GMT" || n == "UCT" || n == "Zulu")
        hours = 0;
    else if (n.rfind("GMT", 0) == 0 && n.size() > 4 && (n[3] == '-' || n[3] == '+'))
        hours = -std::atoi(n.c_str() + 3);
    else
        return false;
    z->types.push_back({hours * 3600, false, {}});
    return true;
}

std::mutex cache_mtx;
std::string cached_target;
bool cached_valid = false;
ZoneTable cached;

bool load_zone(ZoneTable* out) {
    const std::string target = linked_zone();
    std::lock_guard<std::mutex> g(cache_mtx);
    if (cached_valid && target == cached_target) {
        *out = cached;
        return !out->types.empty();
    }
    ZoneTable z;
    std::ifstream f(sys_path(kZoneLink), std::ios::binary);
    std::vector<unsigned char> bytes;
    if (f)
        bytes.assign(std::istreambuf_iterator<char>(f), {});
    if (!parse_zone(bytes, &z)) {
        z = ZoneTable{};
        zone_from_name(target, &z);
    }
    cached = z;
    cached_target = target;
    cached_valid = true;
    *out = z;
    return !z.types.empty();
}

} // namespace

std::string zone_file_for_hours(int hours) {
    if (hours == 0)
        return std::string(kZoneInfoEtc) + "UTC";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%sGMT%s%d", kZoneInfoEtc, hours > 0 ? "-" : "+", hours > 0 ? hours : -hours);
    return buf;
}

int link_zone(const std::string& target) {
    const std::string link = sys_path(kZoneLink);
    const std::string tmp = link + ".new";
    if (!sys_root().empty()) {
        // The root's own /etc, as the board's is there.
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(link).parent_path(), ec);
    }
    if (!osc::remove_allowed(tmp) || !osc::remove_allowed(link))
        return EACCES;
    ::unlink(tmp.c_str());
    if (::symlink(target.c_str(), tmp.c_str()) != 0)
        return errno ? errno : EIO;
    if (::rename(tmp.c_str(), link.c_str()) != 0) {
        const int e = errno ? errno : EIO;
        ::unlink(tmp.c_str());
        return e;
    }
    if (sys_root().empty())
        ::tzset(); // the process re-reads the system's zone
    return 0;
}

std::string linked_zone() {
    char buf[512];
    const ssize_t n = ::readlink(sys_path(kZoneLink).c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

bool local_time(std::time_t t, std::tm* out) {
    if (!out)
        return false;
    if (sys_root().empty())
        return ::localtime_r(&t, out) != nullptr;
    ZoneTable z;
    std::int32_t offset = 0;
    bool dst = false;
    static thread_local std::string abbr;
    abbr = "UTC";
    if (load_zone(&z)) {
        std::size_t type = 0;
        for (std::size_t i = 0; i < z.times.size() && z.times[i] <= t; ++i)
            type = z.type_of[i];
        offset = z.types[type].offset;
        dst = z.types[type].dst;
        abbr = z.types[type].abbr;
    }
    const std::time_t shifted = t + offset;
    if (!::gmtime_r(&shifted, out))
        return false;
    out->tm_isdst = dst ? 1 : 0;
    out->tm_gmtoff = offset;
    out->tm_zone = abbr.c_str();
    return true;
}

} // namespace osc
