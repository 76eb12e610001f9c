#pragma once
// Input event devices (touch screen, mouse, buzzer): open, read, write, close and the device
// name query. On the real board these are the kernel's event nodes; on the simulated board
// they are FIFOs below the runtime root whose names the simulation registers.
#include <cstddef>
#include <string>
#include <sys/types.h>

namespace osc {

class InputDeviceTransport {
public:
    virtual ~InputDeviceTransport() = default;
    // `path` is the instrument path; flags as for open(2). A descriptor, or -1.
    virtual int open(const std::string& path, int flags) = 0;
    virtual int close(int fd) = 0;
    virtual ssize_t read(int fd, void* buffer, std::size_t size) = 0;
    virtual ssize_t write(int fd, const void* bytes, std::size_t length) = 0;
    // The device's name (EVIOCGNAME) into buffer, terminated; its length, or -1.
    virtual int get_name(int fd, char* buffer, std::size_t size) = 0;
    // What the device reports (InputCapability bits); 0 when unknown. The board asks the
    // kernel for the event bits; the simulated nodes tell it by their registered names.
    virtual unsigned capabilities(int fd);
};

enum InputCapability : unsigned {
    kInputTouch = 1u << 0,   // absolute positions with a touch button
    kInputPointer = 1u << 1, // relative motion (a mouse)
    kInputKeys = 1u << 2,    // keys only
};

InputDeviceTransport& input_device_transport();
// Replaces the board's transport (tests); nullptr restores it.
void set_input_device_transport(InputDeviceTransport* t);

// Simulated board: the name a node answers with (empty name: forget the node).
void set_sim_input_device_name(const std::string& path, const std::string& name);

} // namespace osc
