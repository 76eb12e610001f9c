#pragma once
// The USBTMC character device the gadget driver offers: a read returns the next bytes of the
// host's Bulk-OUT data (12-byte headers and payloads, in order, as a byte stream); a write
// sends its bytes as one Bulk-IN transfer, a write of zero bytes ends a transfer whose length
// is a multiple of 512. The real board opens "/dev/usbtmc0"; the simulated board hands over
// the device ends of its simulated gadget.
#include <cstddef>
#include <functional>

class UsbtmcDevice {
public:
    virtual ~UsbtmcDevice() = default;
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool is_open() const = 0;
    // Bytes read (> 0), or <= 0 on failure or end of data.
    virtual long read(void* buf, std::size_t n) = 0;
    // Bytes written (0 for a zero-length transfer), negative on failure.
    virtual long write(const void* buf, std::size_t n) = 0;
};

// The character device "/dev/usbtmc0" (through sys_path), opened read-write.
class UsbtmcCharDevice : public UsbtmcDevice {
public:
    ~UsbtmcCharDevice() override { close(); }
    bool open() override;
    void close() override;
    bool is_open() const override { return fd_ >= 0; }
    long read(void* buf, std::size_t n) override;
    long write(const void* buf, std::size_t n) override;

private:
    int fd_ = -1;
};

// A device over two descriptors that an opener provides: one to read the Bulk-OUT stream
// from, one to write Bulk-IN transfers to (each write one message). The descriptors belong
// to the device once opened.
class UsbtmcPairDevice : public UsbtmcDevice {
public:
    using Opener = std::function<bool(int* read_fd, int* write_fd)>;
    explicit UsbtmcPairDevice(Opener opener) : opener_(std::move(opener)) {}
    ~UsbtmcPairDevice() override { close(); }
    bool open() override;
    void close() override;
    bool is_open() const override { return read_fd_ >= 0; }
    long read(void* buf, std::size_t n) override;
    long write(const void* buf, std::size_t n) override;

private:
    Opener opener_;
    int read_fd_ = -1;
    int write_fd_ = -1;
};
