#include "board/api/UdiskCheck.h"

#include "platform/atomic_file.h"
#include "platform/command_runner.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <mntent.h>
#include <sstream>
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

// The disk device nodes (host paths, "sd" and more), in name order.
std::vector<std::string> disk_nodes() {
    const std::string dir = osc::sys_path("/dev");
    std::vector<std::string> nodes;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::strncmp(e->d_name, "sd", 2) == 0 && e->d_name[2] != '\0')
                nodes.push_back(dir + "/" + e->d_name);
        ::closedir(d);
    }
    std::sort(nodes.begin(), nodes.end());
    return nodes;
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
        swept_.clear();  // every stick is out: one put in again is swept again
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
    sweep_new_sticks(list);
    std::lock_guard<std::mutex> lk(mtx_);
    list_ = std::move(list);
    return ok;
}

void UdiskCheck::sweep_new_sticks(const std::vector<UdiskRecord>& list) {
    // A kill or a pull during a save left its temporary file beside the name on the stick:
    // it goes once, when the stick is first listed (at the start, or as it is mounted), before
    // any save can reach it. A stick listed already is not swept again: a save to it may be
    // writing its temporary file now.
    std::vector<std::string> now;
    for (const UdiskRecord& r : list) {
        const std::string key = r.device + " " + r.mount_path;
        now.push_back(key);
        if (std::find(swept_.begin(), swept_.end(), key) != swept_.end())
            continue;
        const int removed = osc::remove_staged_files(osc::sys_path(r.mount_path), true);
        if (removed > 0)
            std::printf("udisk %s: removed %d temporary file(s) of unfinished writes\n", r.mount_path.c_str(), removed);
    }
    swept_ = std::move(now);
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
    // Device nodes in the command and its output are host paths below the runtime root. The
    // labels are read from the command's output; the scratch file keeps a copy of the disks'
    // lines, replaced whole through the write path (a shell redirection emptied it first).
    const std::vector<std::string> nodes = disk_nodes();
    std::string out;
    if (!nodes.empty()) {
        std::vector<std::string> argv{"blkid", "-d", "LABEL"};
        argv.insert(argv.end(), nodes.begin(), nodes.end());
        if (osc::run_argv(argv, &out).rc != 0)
            return false;
    }
    const std::string disk_prefix = osc::sys_path("/dev/sd");
    std::string lines;
    std::istringstream all(out);
    for (std::string line; std::getline(all, line);)
        if (line.find(disk_prefix) != std::string::npos)
            lines += line + "\n";
    if (write_file_atomic(osc::sys_path(kLabelFile), lines.data(), lines.size(), false) != 0)
        std::fprintf(stderr, "udisk labels: %s not written\n", kLabelFile);
    std::istringstream in(lines);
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
