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

// Largest piece of a Bulk-IN transfer that one message of a descriptor pair carries: a whole
// number of 512-byte packets, well inside what a local socket takes in one message.
constexpr std::size_t USBTMC_PAIR_PIECE = 64 * 1024;

// A device over two descriptors that an opener provides: one to read the Bulk-OUT stream
// from, one to write Bulk-IN transfers to. A transfer goes out as messages of
// USBTMC_PAIR_PIECE bytes, the last one shorter (a zero-length write is one empty message),
// so that the host reads it in pieces as it reads a long transfer off the bus: a transfer ends
// at the first message that is not a whole number of 512-byte packets, an empty one included.
// The descriptors belong to the device once opened.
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
