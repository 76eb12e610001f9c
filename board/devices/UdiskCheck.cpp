#include "board/api/UdiskCheck.h"

#include "platform/shell_quote.h"
#include "platform/sys_path.h"
#include "platform/system_printf.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <mntent.h>
#include <sys/stat.h>
#include <sys/statfs.h>

namespace {

constexpr const char* kUsbStorage = "/proc/scsi/usb-storage";

bool real_statfs(const std::string& dir, unsigned long long* blocks) {
    struct statfs st {};
    if (::statfs(dir.c_str(), &st) != 0)
        return false;
    *blocks = st.f_blocks;
    return true;
}

// -1 when the folder cannot be read; otherwise the number of entries (regular files only
// when asked).
int count_entries(bool regular_only) {
    std::string dir = osc::sys_path(kUsbStorage);
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return -1;
    int n = 0;
    while (dirent* e = ::readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
            continue;
        if (regular_only) {
            struct stat st {};
            if (::stat((dir + "/" + e->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
        }
        ++n;
    }
    ::closedir(d);
    return n;
}

} // namespace

UdiskCheck::statfs_fn& UdiskCheck::statfs_hook() {
    static statfs_fn fn = real_statfs;
    return fn;
}

bool UdiskCheck::insert_check() {
    struct stat st {};
    bool inserted;
    if (::stat(osc::sys_path(kUsbStorage).c_str(), &st) != 0) {
        inserted = false;
    } else {
        int n = count_entries(false);
        if (n < 0) {
            std::printf("%s error\n", "insert_check");
            return false;
        }
        inserted = n > 0;
    }
    std::lock_guard<std::mutex> lk(mtx_);
    inserted_ = inserted;
    return inserted;
}

int UdiskCheck::get_host_count() {
    if (!insert_check())
        return 0;
    int n = count_entries(true);
    return n < 0 ? 0 : n;
}

bool UdiskCheck::scan(bool expected) {
    // The new list is built aside and put in place whole: a reader sees the disks of the last
    // scan or of this one, never a list emptied for the rebuild while the stick stays in (the
    // monitor rescans up to eleven times in one poll, a save to a stick could land in between).
    auto empty_list = [this] {
        std::lock_guard<std::mutex> lk(mtx_);
        list_.clear();
        return false;
    };
    if (expected != insert_check())
        return empty_list();
    if (!expected) {
        empty_list();
        return true;
    }
    FILE* mt = ::setmntent(osc::sys_path("/etc/mtab").c_str(), "r");
    if (!mt) {
        std::fprintf(stderr, "set mount entry error\n");
        return empty_list();
    }
    std::vector<UdiskRecord> list;
    int num = 0;
    while (mntent* e = ::getmntent(mt)) {
        unsigned long long blocks = 0;
        if (!statfs_hook()(osc::sys_path(e->mnt_dir), &blocks)) {
            std::fprintf(stderr, "statfs failed!\n");
            continue;
        }
        if (blocks == 0 || !std::strcmp(e->mnt_fsname, "rootfs") || std::strncmp(e->mnt_fsname, "/dev/sd", 7) != 0)
            continue;
        char name[21];
        std::snprintf(name, sizeof name, "Udisk%d", num);
        list.push_back({name, e->mnt_fsname, e->mnt_dir});
        std::printf("udisk device = %s mountpoint = %s, name = %s, udisk_list.size = %ld, udisk_num = %d\n",
                    e->mnt_fsname, e->mnt_dir, name, long(list.size()), num);
        ++num;
    }
    ::endmntent(mt);
    if (list.empty())
        return empty_list();
    bool ok = read_labels_into(list);
    std::lock_guard<std::mutex> lk(mtx_);
    list_ = std::move(list);
    return ok;
}

bool UdiskCheck::read_labels() {
    std::vector<UdiskRecord> list;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        list = list_;
    }
    bool ok = read_labels_into(list);
    std::lock_guard<std::mutex> lk(mtx_);
    list_ = std::move(list);
    return ok;
}

bool UdiskCheck::read_labels_into(std::vector<UdiskRecord>& list) {
    // Device nodes in the command and its output are host paths below the runtime root.
    system_printf("blkid -d LABEL %s/sd* | grep %s > %s", osc::shell_quoted(osc::sys_path("/dev")).c_str(),
                  osc::shell_quoted(osc::sys_path("/dev/sd")).c_str(),
                  osc::shell_quoted(osc::sys_path(kLabelFile)).c_str());
    std::ifstream in(osc::sys_path(kLabelFile));
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > 127)
            line.resize(127);
        UdiskRecord* rec = nullptr;
        for (auto& r : list) {
            // The device must end at the ':' so /dev/sda1 never takes /dev/sda10's line.
            std::string dev = osc::sys_path(r.device) + ":";
            if (line.compare(0, dev.size(), dev) == 0) {
                rec = &r;
                break;
            }
        }
        if (!rec)
            continue;
        std::size_t k = line.find("LABEL_FATBOOT=\"");
        std::size_t start;
        if (k != std::string::npos) {
            start = k + 15;
        } else if ((k = line.find("LABEL=\"")) != std::string::npos) {
            start = k + 7;
        } else {
            continue;
        }
        std::size_t end = line.find('"', start);
        if (end == std::string::npos)
            continue;
        rec->name = line.substr(start, end - start);
        std::printf("udisk_name %s->%s\n", rec->device.c_str(), rec->name.c_str());
    }
    return true;
}

unsigned UdiskCheck::get_udisk_count() {
    std::lock_guard<std::mutex> lk(mtx_);
    return unsigned(list_.size());
}

bool UdiskCheck::get_udisk_info(udisk_info_t* out, unsigned n) {
    std::lock_guard<std::mutex> lk(mtx_);
    if (!out || list_.empty() || list_.size() > n)
        return false;
    for (std::size_t i = 0; i < list_.size(); ++i) {
        const auto& r = list_[i];
        if (r.name.empty() || r.mount_path.empty())
            return false;
        std::snprintf(out[i].name, sizeof out[i].name, "%.15s", r.name.c_str());
        std::snprintf(out[i].path, sizeof out[i].path, "%.127s", r.mount_path.c_str());
        std::printf("udisk info[%zu].name =%s\r\n", i, out[i].name);
        std::printf("udisk info[%zu].path =%s\r\n", i, out[i].path);
    }
    return true;
}
