#pragma once
// The serial port of every serial link (key panel, channel board, power board). Paths are
// instrument paths, mapped below the runtime root.
#include <cstddef>

class dev_uart {
public:
    virtual ~dev_uart() = default;
    dev_uart(const dev_uart&) = delete;
    dev_uart& operator=(const dev_uart&) = delete;

    // A closed port of the board's serial driver; the caller owns it.
    static dev_uart* create();

    // Opens the device read-write (blocking); the descriptor, or -1.
    virtual int dev_init(const char* path) = 0;
    // Raw mode at the rate and frame format: 1, or -1 (a rate the table lacks gives -1 with
    // no message and leaves the port as it was).
    virtual int set_dev_param(int baud, int data_bits, int stop_bits, char parity) = 0;
    // One read of up to size bytes; a failure reopens the port and is returned.
    virtual int dev_read(void* buffer, std::size_t size) = 0;
    // One write, then waits until sent; a failure reopens the port and is returned.
    virtual int dev_write(const void* bytes, std::size_t length) = 0;
    virtual int dev_reopen() = 0;
    virtual int dev_flush(int queue_selector) = 0;
    virtual int dev_close() = 0;

    virtual int fd() const = 0;
    virtual const char* path() const = 0;

protected:
    dev_uart() = default;
};
