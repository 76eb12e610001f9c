#include "board/sim/usbtmc/SimUsbtmcGadget.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <initializer_list>

namespace osc::sim {

SimUsbtmcGadget::SimUsbtmcGadget() {
    int out[2], in[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, out) != 0)
        return;
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, in) != 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    host_out_ = out[0];
    dev_in_ = out[1];
    dev_out_ = in[0];
    host_in_ = in[1];
    fcntl(dev_in_, F_SETFD, FD_CLOEXEC);
    fcntl(dev_out_, F_SETFD, FD_CLOEXEC);
    plugged_ = true;
}

SimUsbtmcGadget::~SimUsbtmcGadget() {
    for (int fd : {host_out_, dev_in_, dev_out_, host_in_})
        if (fd >= 0)
            close(fd);
}

bool SimUsbtmcGadget::open_device(int* read_fd, int* write_fd) {
    if (!plugged_)
        return false;
    *read_fd = fcntl(dev_in_, F_DUPFD_CLOEXEC, 0);
    *write_fd = fcntl(dev_out_, F_DUPFD_CLOEXEC, 0);
    if (*read_fd < 0 || *write_fd < 0) {
        if (*read_fd >= 0)
            close(*read_fd);
        if (*write_fd >= 0)
            close(*write_fd);
        return false;
    }
    return true;
}

void SimUsbtmcGadget::unplug() {
    plugged_ = false;
    for (int fd : {host_out_, dev_in_, dev_out_, host_in_})
        if (fd >= 0)
            shutdown(fd, SHUT_RDWR);
}

} // namespace osc::sim
