#include "platform/i2c_transport.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace osc {
namespace {

class LinuxI2c : public I2cTransport {
public:
    int open(const char* host_path) override { return ::open(host_path, O_WRONLY | O_CLOEXEC); }
    int set_timeout(int handle, int units_10ms) override {
        return ::ioctl(handle, I2C_TIMEOUT, units_10ms) < 0 ? -1 : 0;
    }
    int set_retries(int handle, int retries) override {
        return ::ioctl(handle, I2C_RETRIES, retries) < 0 ? -1 : 0;
    }
    int transfer(int handle, I2cMsg* msgs, int count) override {
        if (count <= 0 || count > 2) {
            errno = EINVAL;
            return -1;
        }
        i2c_msg m[2];
        for (int i = 0; i < count; ++i) {
            m[i].addr = msgs[i].addr;
            m[i].flags = (msgs[i].flags & I2C_MSG_READ) ? I2C_M_RD : 0;
            m[i].len = msgs[i].len;
            m[i].buf = msgs[i].buf;
        }
        i2c_rdwr_ioctl_data data{m, static_cast<__u32>(count)};
        return ::ioctl(handle, I2C_RDWR, &data);
    }
    void close(int handle) override { ::close(handle); }
};

std::atomic<I2cTransport*> g_installed{nullptr};

} // namespace

I2cTransport& linux_i2c_transport() {
    static LinuxI2c t;
    return t;
}

I2cTransport& i2c_transport() {
    I2cTransport* t = g_installed.load();
    return t ? *t : linux_i2c_transport();
}

void set_i2c_transport(I2cTransport* t) { g_installed.store(t); }

} // namespace osc
