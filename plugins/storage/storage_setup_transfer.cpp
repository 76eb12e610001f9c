#include "plugins/storage/storage_setup_transfer.h"
#include "plugins/storage/setup_jobs.h"
#include "platform/atomic_file.h"
#include "platform/command_policy.h"

#include "core/hardware/HW_TaskManager.h"
#include "core/vertical/YControl.h"
#include "data/sys_param/sys_param.h"
#include "platform/shell_quote.h"
#include "platform/sys_path.h"
#include "platform/system_printf.h"
#include "data/language/utility_basic_control.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ramfs_dir() {
    return osc::sys_path(kSetupRamfsDir);
}

void mount_ramfs() {
    const std::string dir = ramfs_dir();
    if (::access(dir.c_str(), F_OK) != 0)
        system_printf("mkdir -p %s", osc::shell_quoted(dir).c_str());
    system_printf("mount -t ramfs none %s -o maxsize=1000", osc::shell_quoted(dir).c_str());
}

void unmount_ramfs() {
    system_printf("umount %s", osc::shell_quoted(ramfs_dir()).c_str());
}

} // namespace

int Storage_LoadSetParamBuff(const char* data, std::uint32_t length) {
    mount_ramfs();
    // The import takes an instrument path: it maps it itself.
    const std::string path = std::string(kSetupRamfsDir) + kSetupRamfsFile;
    // A scratch copy in memory for the import: whole or not there, never synchronised.
    const bool written =
        (length == 0 || data) && write_file_atomic(osc::sys_path(path), data ? data : "", length, false) == 0;
    // The block loads as a setup file does, measurement items and FFT included.
    const int imported = written ? import_setup(path) : -1;
    unmount_ramfs();
    if (imported != 0) {
        std::printf("----configTest------Storage_LoadSetParamBuff------fail (%d)\n", imported);
        return -1;
    }
    std::printf("----configTest------Storage_LoadSetParamBuff------ok\n");
    return 0;
}

int Storage_LoadSetParamBuff(const char* data, int length) {
    return length < 0 ? -1 : Storage_LoadSetParamBuff(data, static_cast<std::uint32_t>(length));
}

int Storage_SaveSetRamfs() {
    mount_ramfs();
    int r = export_data_file(kSetupRamfsDir, kSetupRamfsFile);
    if (r != 0 && r != 2)
        r = 255;
    std::printf("----configTest------Storage_SaveSetRamfs------ret=%d\n", r);
    return r;
}

std::size_t Storage_SaveSetParamBuff(char* dest, std::size_t capacity) {
    std::size_t result = 0;
    if (Storage_SaveSetRamfs() == 0) {
        const std::string path = ramfs_dir() + "/" + kSetupRamfsFile;
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && static_cast<std::size_t>(st.st_size) <= capacity && dest) {
            if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
                std::size_t size = static_cast<std::size_t>(st.st_size);
                if (std::fread(dest, 1, size, f) == size)
                    result = size;
                std::fclose(f);
            }
        }
    }
    unmount_ramfs();
    return result;
}
