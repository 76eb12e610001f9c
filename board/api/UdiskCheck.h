#pragma once
// Finds the mounted partitions of USB mass-storage disks and names them by volume label.
// Only the hot-plug monitor rebuilds the list; readers copy it whole under the same lock.
#include "runtime_utils/Singleton_template.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct udisk_info_t {
    char name[16];
    char path[128];
};
static_assert(sizeof(udisk_info_t) == 144, "reader record layout");

struct UdiskRecord {
    std::string name;
    std::string device;
    std::string mount_path;
};

class UdiskCheck : public Singleton_template<UdiskCheck> {
public:
    static constexpr const char* kLabelFile = "/run/media/mmcblk0p8/udisk_name.txt";

    bool insert_check();
    int get_host_count();
    int get_stored_count() const { return stored_hosts_; }
    void set_stored_count(int n) { stored_hosts_ = n; }
    bool scan(bool expected);
    bool read_labels();
    unsigned get_udisk_count();
    bool get_udisk_info(udisk_info_t* out, unsigned n);

    // Block count of a mounted folder (host path); false when it cannot be queried. The
    // simulated board and tests replace it: their sticks are plain folders.
    using statfs_fn = bool (*)(const std::string& host_dir, unsigned long long* blocks);
    static statfs_fn& statfs_hook();

private:
    friend class Singleton_template<UdiskCheck>;
    UdiskCheck() = default;
    bool read_labels_into(std::vector<UdiskRecord>& list);
    void sweep_new_sticks(const std::vector<UdiskRecord>& list);

    std::mutex mtx_;
    std::vector<UdiskRecord> list_;
    // The sticks (device and mount folder) whose temporary files were removed as they came.
    std::vector<std::string> swept_;
    int stored_hosts_ = 0;
    bool inserted_ = false;
};

// The USB port paths ("1.2", the "devpath" of the USB device) of the attached USB disks, as
// the production interface test reports them. Ascending, one entry per disk: of consecutive
// devices with the same port (a disk and its partitions) only the first counts. Empty when
// nothing is attached or the enumeration fails.
std::vector<std::string> udisk_ports();
