#pragma once
// The simulated USBTMC gadget: what the host side of the USB cable would send and receive.
// Bulk-OUT is a byte stream from the host (the device reads it in whatever pieces it likes);
// Bulk-IN keeps message boundaries, as the bus keeps packets: the device writes a transfer
// as messages of a fixed size with a shorter one last (a zero-length message ends a transfer
// of whole packets), and the host reads them until that last one.
#include <atomic>

namespace osc::sim {

class SimUsbtmcGadget {
public:
    // Plugged in: both directions exist.
    SimUsbtmcGadget();
    ~SimUsbtmcGadget();
    SimUsbtmcGadget(const SimUsbtmcGadget&) = delete;
    SimUsbtmcGadget& operator=(const SimUsbtmcGadget&) = delete;

    // New descriptors of the device ends for the instrument (it owns and closes them);
    // false while unplugged.
    bool open_device(int* read_fd, int* write_fd);
    // Host ends: write Bulk-OUT bytes to the first, read Bulk-IN messages from the second.
    // Both are inherited by child processes (a host-side test client).
    int host_out_fd() const { return host_out_; }
    int host_in_fd() const { return host_in_; }
    // Pulls the cable: the device's reads end, writes fail and opening fails from now on.
    void unplug();

private:
    int host_out_ = -1, dev_in_ = -1; // Bulk-OUT stream
    int dev_out_ = -1, host_in_ = -1; // Bulk-IN messages
    std::atomic<bool> plugged_{false};
};

} // namespace osc::sim
