#pragma once
// The serial port of every serial link (key panel, channel board, power board). Paths are
// instrument paths, mapped below the runtime root.
#include <cstddef>

class dev_uart {
public:
    dev_uart() = default;
    ~dev_uart();
    dev_uart(const dev_uart&) = delete;
    dev_uart& operator=(const dev_uart&) = delete;

    // Opens the device read-write (blocking); the descriptor, or -1.
    int dev_init(const char* path);
    // Raw mode at the rate and frame format: 1, or -1 (a rate the table lacks gives -1 with
    // no message and leaves the port as it was).
    int set_dev_param(int baud, int data_bits, int stop_bits, char parity);
    // One read of up to size bytes; a failure reopens the port and is returned.
    int dev_read(void* buffer, std::size_t size);
    // One write, then waits until sent; a failure reopens the port and is returned.
    int dev_write(const void* bytes, std::size_t length);
    int dev_reopen();
    int dev_flush(int queue_selector);
    int dev_close();

    int fd() const { return fd_; }
    const char* path() const { return path_; }

private:
    int open_port();

    const char* path_ = nullptr;
    int fd_ = -1;
};
