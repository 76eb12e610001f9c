#include "board/channel/dev_uart_tty.h"

#include "platform/sys_path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct BaudEntry {
    int rate;
    speed_t code;
};

// No rate below 9600 is in use on any link.
constexpr BaudEntry kBaudTable[] = {
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

bool baud_code(int rate, speed_t* code) {
    for (const BaudEntry& e : kBaudTable) {
        if (e.rate == rate) {
            *code = e.code;
            return true;
        }
    }
    return false;
}

} // namespace

dev_uart_tty::~dev_uart_tty() { dev_close(); }

dev_uart* dev_uart::create() { return new dev_uart_tty(); }

int dev_uart_tty::open_port() {
    fd_ = ::open(osc::sys_path(path_ ? path_ : "").c_str(), O_RDWR | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0)
        std::perror("dev_uart::dev_init: open failed\n");
    return fd_;
}

int dev_uart_tty::dev_init(const char* path) {
    path_ = path;
    return open_port();
}

int dev_uart_tty::set_dev_param(int baud, int data_bits, int stop_bits, char parity) {
    termios opt;
    if (tcgetattr(fd_, &opt) != 0) {
        std::perror("SetupSerial 1");
        return -1;
    }
    speed_t code;
    if (!baud_code(baud, &code))
        return -1;
    cfsetispeed(&opt, code);
    cfsetospeed(&opt, code);

    opt.c_cflag &= ~CSIZE;
    switch (data_bits) {
    case 7: opt.c_cflag |= CS7; break;
    case 8: opt.c_cflag |= CS8; break;
    default:
        std::fprintf(stderr, "Unsupported data size\n");
        return -1;
    }
    switch (parity) {
    case 'n': case 'N':
        opt.c_cflag &= ~PARENB;
        opt.c_iflag &= ~INPCK;
        break;
    case 'e': case 'E':
        opt.c_cflag &= ~PARODD;
        opt.c_cflag |= PARENB;
        opt.c_iflag |= INPCK;
        break;
    case 'o': case 'O':
        opt.c_cflag |= PARENB | PARODD;
        opt.c_iflag |= INPCK;
        break;
    case 's': case 'S':
        opt.c_cflag &= ~(PARENB | CSTOPB);
        break;
    default:
        std::fprintf(stderr, "Unsupported parity\n");
        return -1;
    }
    switch (stop_bits) {
    case 1: opt.c_cflag &= ~CSTOPB; break;
    case 2: opt.c_cflag |= CSTOPB; break;
    default:
        std::fprintf(stderr, "Unsupported stop bits\n");
        return -1;
    }
    if (parity != 'n')
        opt.c_iflag |= INPCK;

    tcflush(fd_, TCIFLUSH);
    tcflush(fd_, TCOFLUSH);
    tcflush(fd_, TCIOFLUSH);

    opt.c_iflag &= ~(BRKINT | ISTRIP | ICRNL | IXON | IXANY | IXOFF);
    opt.c_oflag &= ~OPOST;
    opt.c_cflag &= ~CRTSCTS;
    opt.c_cflag |= CLOCAL | CREAD;
    opt.c_lflag &= ~(ICANON | ECHO | ECHOE | ISIG);
    for (int i = VINTR; i <= VEOL2; ++i)
        opt.c_cc[i] = 0;
    opt.c_cc[VTIME] = 50;  // a read gives up after 5.0 s without data
    opt.c_cc[VMIN] = 0;

    if (tcsetattr(fd_, TCSANOW, &opt) != 0) {
        std::perror("SetupSerial 3");
        return -1;
    }
    tcflush(fd_, TCIOFLUSH);
    return 1;
}

int dev_uart_tty::dev_read(void* buffer, std::size_t size) {
    if (!buffer)
        return -1;
    ssize_t n = ::read(fd_, buffer, size);
    if (n < 0) {
        int saved = errno;
        dev_reopen();
        errno = saved;
    }
    return static_cast<int>(n);
}

int dev_uart_tty::dev_write(const void* bytes, std::size_t length) {
    if (!bytes)
        return -1;
    ssize_t n = ::write(fd_, bytes, length);
    if (n < 0) {
        int saved = errno;
        dev_reopen();
        errno = saved;
        return static_cast<int>(n);
    }
    tcdrain(fd_);
    return static_cast<int>(n);
}

int dev_uart_tty::dev_reopen() {
    if (fd_ > 0)
        ::close(fd_);
    fd_ = -1;
    open_port();
    return tcflush(fd_, TCIOFLUSH);
}

int dev_uart_tty::dev_flush(int queue_selector) { return tcflush(fd_, queue_selector); }

int dev_uart_tty::dev_close() {
    int r = 0;
    if (fd_ > 0) {
        r = ::close(fd_);
        fd_ = -1;
    }
    return r;
}
