#pragma once
// The PCIe DMA driver's character nodes ("/dev/xdma0_*"). On the real board they are opened
// as files; the simulated board has no PCIe device, so none of them opens there. Tests put
// a transport of their own in place.
#include <string>

namespace osc {

class XdmaNodeTransport {
public:
    virtual ~XdmaNodeTransport() = default;
    // Opens an instrument path read-write: a descriptor, or -errno.
    virtual int open_node(const std::string& instrument_path) = 0;
    virtual void close_node(int fd) = 0;
};

XdmaNodeTransport& xdma_node_transport();
// nullptr restores the board's transport. The transport must outlive its use.
void set_xdma_node_transport(XdmaNodeTransport* t);

} // namespace osc
