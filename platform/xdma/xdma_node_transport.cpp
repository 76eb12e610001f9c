#include "platform/xdma/xdma_node_transport.h"

#include "platform/sys_path.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace osc {
namespace {

class LinuxXdmaNodes : public XdmaNodeTransport {
public:
    int open_node(const std::string& path) override {
        int fd = ::open(sys_path(path).c_str(), O_RDWR);
        return fd >= 0 ? fd : -errno;
    }
    void close_node(int fd) override {
        if (fd >= 0)
            ::close(fd);
    }
};

class SimXdmaNodes : public XdmaNodeTransport {
public:
    int open_node(const std::string&) override { return -ENODEV; }
    void close_node(int) override {}
};

std::atomic<XdmaNodeTransport*> g_override{nullptr};

XdmaNodeTransport& board_transport() {
#ifdef OSC_BOARD_HW
    static LinuxXdmaNodes backend;
#else
    static SimXdmaNodes backend;
#endif
    return backend;
}

} // namespace

XdmaNodeTransport& xdma_node_transport() {
    XdmaNodeTransport* t = g_override.load();
    return t ? *t : board_transport();
}

void set_xdma_node_transport(XdmaNodeTransport* t) { g_override.store(t); }

} // namespace osc
