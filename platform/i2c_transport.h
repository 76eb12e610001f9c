#pragma once
// The I2C seam: the kernel's i2c-dev requests (open, I2C_TIMEOUT, I2C_RETRIES, I2C_RDWR)
// behind one small interface. The Linux backend talks to the device node; the simulated
// board installs its own backend that serves the board's I2C devices.
#include <cstdint>

namespace osc {

struct I2cMsg {
    std::uint16_t addr;  // 7-bit slave address
    std::uint16_t flags; // I2C_MSG_READ for a read
    std::uint16_t len;
    std::uint8_t* buf;
};

constexpr std::uint16_t I2C_MSG_READ = 0x0001;

class I2cTransport {
public:
    virtual ~I2cTransport() = default;
    // Opens a device by its host path; a handle >= 0, or -1 with errno set.
    virtual int open(const char* host_path) = 0;
    // Adapter time-out in units of 10 ms, and retry count; 0 or -1.
    virtual int set_timeout(int handle, int units_10ms) = 0;
    virtual int set_retries(int handle, int retries) = 0;
    // One combined transfer; the number of messages transferred, or -1 with errno set
    // (a slave that does not acknowledge fails the transfer).
    virtual int transfer(int handle, I2cMsg* msgs, int count) = 0;
    virtual void close(int handle) = 0;
};

// The transport in use: the installed one, else the Linux backend.
I2cTransport& i2c_transport();
// Installs a transport (the simulated board, tests); nullptr restores the Linux backend.
void set_i2c_transport(I2cTransport* t);

// The backend for the device nodes of the real board.
I2cTransport& linux_i2c_transport();

} // namespace osc
