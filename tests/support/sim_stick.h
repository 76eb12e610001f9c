#pragma once
// A USB stick on the simulated board: mounted at /run/media/sda1 with the label "STICK" and
// found by the disk watcher; the destructor takes it out again.
#include <filesystem>
#include <string>

#include "board/api/UdiskCheck.h"
#include "tests/support/temp_root.h"

namespace osc::test {

class SimStick {
public:
    static constexpr const char* kMount = "/run/media/sda1";

    explicit SimStick(const TempRoot& root) : root_(root) {}
    ~SimStick() { remove(); }
    SimStick(const SimStick&) = delete;
    SimStick& operator=(const SimStick&) = delete;

    // True when the watcher found it.
    bool insert() {
        saved_statfs_ = UdiskCheck::statfs_hook();
        UdiskCheck::statfs_hook() = [](const std::string&, unsigned long long* blocks) {
            *blocks = 1000;
            return true;
        };
        root_.write("/proc/scsi/usb-storage/0", "");
        root_.write("/dev/sda1", "");
        root_.write("/sim-state/blkid/sda1", "LABEL=\"STICK\"");
        root_.write("/etc/mtab", std::string("/dev/sda1 ") + kMount + " vfat rw 0 0\n");
        std::filesystem::create_directories(root_.host(kMount));
        in_ = true;
        return UdiskCheck::instance().scan(true);
    }
    void remove() {
        if (!in_)
            return;
        in_ = false;
        root_.write("/etc/mtab", "");
        std::filesystem::remove(root_.host("/proc/scsi/usb-storage/0"));
        UdiskCheck::instance().scan(false);
        UdiskCheck::statfs_hook() = saved_statfs_;
    }

private:
    const TempRoot& root_;
    UdiskCheck::statfs_fn saved_statfs_ = nullptr;
    bool in_ = false;
};

} // namespace osc::test
