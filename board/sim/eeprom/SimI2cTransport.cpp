#include "board/sim/eeprom/SimI2cTransport.h"

#include "platform/sys_path.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace {
constexpr int BUS_HANDLE = 1;
}

int SimI2cTransport::open(const char* host_path) {
    struct stat st;
    if (fail_open_ || !host_path || osc::sys_path(DEVICE_NODE) != host_path ||
        ::stat(host_path, &st) != 0) {
        errno = ENOENT;
        return -1;
    }
    return BUS_HANDLE;
}

int SimI2cTransport::transfer(int handle, osc::I2cMsg* msgs, int count) {
    if (handle != BUS_HANDLE) {
        errno = EBADF;
        return -1;
    }
    return eeprom_.transfer(msgs, count);
}

SimI2cTransport& sim_i2c() {
    static SimI2cTransport bus;
    return bus;
}

void sim_install_i2c() { osc::set_i2c_transport(&sim_i2c()); }
