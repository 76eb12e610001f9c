#pragma once
// A VXI-11 client on libtirpc for tests and benchmarks: one RPC client handle on TCP or UDP to
// a given port of 127.0.0.1 (no portmapper involved), with the core procedures as calls.
#include <cstdint>
#include <string>

struct __rpc_client;

namespace vxi11_test {

struct WriteResult {
    int error = -1;
    std::uint32_t size = 0;
};

struct ReadResult {
    int error = -1;
    int reason = 0;
    std::string data;
};

class Client {
public:
    Client(std::uint16_t port, bool udp = false);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool ok() const { return clnt_ != nullptr; }
    // How long a call waits for its answer (10 s unless set), and the io_timeout its writes
    // and reads give (1 s unless set; set_timeout sets it to the same time).
    void set_timeout(int seconds);
    void set_io_timeout(std::uint32_t ms) { io_timeout_ms_ = ms; }
    // create_link: error, lid, abort port and maximum receive size.
    int link(const std::string& device, long* lid, std::uint16_t* abort_port = nullptr,
                    std::uint32_t* max_recv = nullptr);
    int unlink(long lid);
    WriteResult write(long lid, const std::string& data, bool end = true);
    ReadResult read(long lid, std::uint32_t request_size = 1 << 20);
    // Write then read with END in one go; the reply text (empty on failure).
    std::string query(long lid, const std::string& message);
    int readstb(long lid, int* stb);
    int generic(int procedure, long lid);
    // Procedure 0 of DEVICE_CORE.
    bool null_call();

private:
    __rpc_client* clnt_ = nullptr;
    std::uint32_t io_timeout_ms_ = 1000;
};

// device_abort of the link, over a connection of its own to the server's abort port.
int abort_link(std::uint16_t port, long lid);

// Clients that misbehave speak through raw sockets: DEVICE_CORE calls encoded as TCP records
// (record mark included).
std::string write_record(std::uint32_t xid, long lid, const std::string& data, bool end = true);
std::string read_record(std::uint32_t xid, long lid, std::uint32_t request_size);
// A blocking TCP socket connected to 127.0.0.1:port, or -1.
int connect_raw(std::uint16_t port);
bool send_all(int fd, const std::string& bytes);

} // namespace vxi11_test
