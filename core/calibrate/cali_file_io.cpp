#include "core/calibrate/cali_file_io.h"

#include "platform/atomic_file.h"
#include "platform/command_runner.h"
#include "base/console_log.h"
#include "platform/sys_path.h"

#include <cstdio>
#include <cstring>
#include <vector>

bool load_cali_image(const std::string& instrument_path, void* image, std::size_t size, std::uint32_t head,
                     std::uint32_t tail) {
    std::FILE* f = std::fopen(osc::sys_path(instrument_path).c_str(), "rb");
    if (!f)
        return false;
    std::vector<unsigned char> scratch(size);
    std::size_t got = std::fread(scratch.data(), 1, size, f);
    std::fclose(f);
    if (got != size)
        return false;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::memcpy(&first, scratch.data(), 4);
    std::memcpy(&last, scratch.data() + size - 4, 4);
    if (first != head || last != tail)
        return false;
    std::memcpy(image, scratch.data(), size);
    return true;
}

void remount_cali_partition(const char* mode) {
    std::string opts = std::string("remount,") + mode;
    osc::run_argv({"mount", "-o", opts, osc::sys_path(kCaliPartition)}, nullptr);
}

void sync_filesystems() { osc::run_argv({"sync"}, nullptr); }

bool save_cali_image(const std::string& instrument_path, const void* image, std::size_t size) {
    remount_cali_partition("rw");
    int err = write_file_atomic(osc::sys_path(instrument_path), image, size);
    if (err != 0)
        ERROR_PRINT("save %s failed: %s\n", instrument_path.c_str(), std::strerror(err));
    sync_filesystems();
    remount_cali_partition("ro");
    return err == 0;
}
