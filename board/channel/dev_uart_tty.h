#pragma once
// The serial port on a tty device node with termios (on the simulated board the slave side of
// a pseudo-terminal whose master a simulated microcontroller holds).
#include "board/api/dev_uart.h"

class dev_uart_tty : public dev_uart {
public:
    dev_uart_tty() = default;
    ~dev_uart_tty() override;

    int dev_init(const char* path) override;
    int set_dev_param(int baud, int data_bits, int stop_bits, char parity) override;
    int dev_read(void* buffer, std::size_t size) override;
    int dev_write(const void* bytes, std::size_t length) override;
    int dev_reopen() override;
    int dev_flush(int queue_selector) override;
    int dev_close() override;

    int fd() const override { return fd_; }
    const char* path() const override { return path_; }

private:
    int open_port();

    const char* path_ = nullptr;
    int fd_ = -1;
};
