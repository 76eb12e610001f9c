#include "plugins/scpi/usb/UsbtmcDevice.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sys_path.h"

namespace {

long retry_read(int fd, void* buf, std::size_t n) {
    for (;;) {
        const ssize_t r = ::read(fd, buf, n);
        if (r < 0 && errno == EINTR)
            continue;
        return static_cast<long>(r);
    }
}

} // namespace

bool UsbtmcCharDevice::open() {
    close();
    fd_ = ::open(osc::sys_path("/dev/usbtmc0").c_str(), O_RDWR | O_CLOEXEC);
    return fd_ >= 0;
}

void UsbtmcCharDevice::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

long UsbtmcCharDevice::read(void* buf, std::size_t n) { return fd_ < 0 ? -1 : retry_read(fd_, buf, n); }

long UsbtmcCharDevice::write(const void* buf, std::size_t n) {
    return fd_ < 0 ? -1 : static_cast<long>(::write(fd_, buf, n));
}

bool UsbtmcPairDevice::open() {
    close();
    int r = -1, w = -1;
    if (!opener_ || !opener_(&r, &w))
        return false;
    read_fd_ = r;
    write_fd_ = w;
    return true;
}

void UsbtmcPairDevice::close() {
    if (read_fd_ >= 0)
        ::close(read_fd_);
    if (write_fd_ >= 0)
        ::close(write_fd_);
    read_fd_ = write_fd_ = -1;
}

long UsbtmcPairDevice::read(void* buf, std::size_t n) { return read_fd_ < 0 ? -1 : retry_read(read_fd_, buf, n); }

long UsbtmcPairDevice::write(const void* buf, std::size_t n) {
    if (write_fd_ < 0)
        return -1;
    if (n == 0)
        return static_cast<long>(::send(write_fd_, buf, 0, MSG_NOSIGNAL));
    // A transfer larger than one message of the socket (about 200 KB) cannot be sent whole:
    // it goes in pieces, each waiting until the host has room for it.
    const char* p = static_cast<const char*>(buf);
    std::size_t left = n;
    while (left > 0) {
        const std::size_t piece = left < USBTMC_PAIR_PIECE ? left : USBTMC_PAIR_PIECE;
        const ssize_t w = ::send(write_fd_, p, piece, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            return -1;
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    return static_cast<long>(n);
}
